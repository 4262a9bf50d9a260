#pragma once

namespace vuk {

class MainFrm;
class ThumbnailSheet;
struct Sengen;

// The album clear of New, the folder import and the open: empties the status text, hides
// the ten frames, blanks the sheet `SPic`, sets `ImgIdx` to 0 and forgets the files that the
// album came from (`openedRecordPath`, `shownAlbumFiles`; the open sets them anew); nothing
// else changes (the album record, the scroll value, the cells' contents).
void ClearAlbum(Sengen &sengen, MainFrm &frm, ThumbnailSheet &SPic);

} // namespace vuk
