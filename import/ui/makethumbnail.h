#pragma once

namespace vuk {

class AlbumView;
class MainFrm;
struct MainPictures;
struct Sengen;

// Turns the image loaded into `ImgEdt` into the 80 x 80 thumbnail of album image
// `ImgIdx`: fitted and shown, its top-left 80 x 80 square goes into `Picture1` and the picture of
// cell `CellNo`, then from `Picture1` into the image's slot of the sheet; the cell becomes
// visible, the program yields once, and the cell frame is repainted. In-memory buffers
// stand where the original went through a work bitmap and the clipboard, so no user file
// and nothing on the clipboard is touched. GUI thread only.
void MakeThumbnail(Sengen &sengen, MainFrm &frm, AlbumView &view, MainPictures &pictures);

} // namespace vuk
