#pragma once

#include "imaging/imgedit.h"
#include "imaging/thumbnailsheet.h"

#include <QImage>

namespace vuk {

// The pictures beside the main window, owned by the program: the album's thumbnail sheet
// `SPic`, the scratch picture `Picture1` that each new thumbnail passes through on its way
// from its cell to the sheet, and the hidden imaging object `ImgEdt` that renders each
// thumbnail of an import. `ImgEdt` renders into 80 x 80: fitting to it reduces an image to
// a thumbnail. GUI thread only.
struct MainPictures
{
    ThumbnailSheet SPic;
    QImage Picture1;
    ImgEdit ImgEdt{QSize(ThumbnailSheet::SlotSize, ThumbnailSheet::SlotSize)};
};

} // namespace vuk
