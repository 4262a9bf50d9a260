#pragma once

class QString;

namespace vuk {

class AlbumView;
class MainFrm;
struct MainPictures;
struct Sengen;

// Turns the image loaded into `ImgEdt` into the 80 x 80 thumbnail of album image `ImgIdx`:
// fitted and shown, its top-left 80 x 80 square goes into `Picture1` and the picture of cell
// `CellNo`, then from `Picture1` into the image's slot of the sheet `SPic`; the cell gets
// its captions `name` and `size` and only then becomes visible, so that it never shows
// another image's captions; the program yields once, and the cell frame is repainted.
// Everything passes through memory: no file is written and the clipboard is left alone.
// GUI thread only.
void MakeThumbnail(Sengen &sengen, MainFrm &frm, AlbumView &view, MainPictures &pictures,
                   const QString &name, const QString &size);

} // namespace vuk
