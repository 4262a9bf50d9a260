#pragma once

namespace vuk {

class MainFrm;
class ThumbnailSheet;
struct Sengen;

// The album clear of New, the folder import and the open: empties the status text, hides
// the ten frames, blanks the sheet `SPic` and sets `ImgIdx` to 0; nothing else changes (the
// album record, the scroll value, the cells' contents).
void ClearAlbum(Sengen &sengen, MainFrm &frm, ThumbnailSheet &SPic);

} // namespace vuk
