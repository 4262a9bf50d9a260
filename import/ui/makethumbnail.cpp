/*
 * Moves one loaded image through the edit buffer into its cell and its slot of the sheet; ImgIdx
 * and CellNo must already be set for it.
 */
#include "import/ui/makethumbnail.h"

#include "core/sengen.h"
#include "imaging/imgedit.h"
#include "imaging/thumbnailsheet.h"
#include "window/albumview.h"
#include "window/mainfrm.h"
#include "window/thumbbox.h"

#include <QCoreApplication>
#include <QLabel>

namespace vuk {

void MakeThumbnail(Sengen &sengen, MainFrm &frm, AlbumView &view)
{
    ImgEdit &imgEdt = frm.ImgEdt();
    constexpr int Slot = ThumbnailSheet::SlotSize;
    imgEdt.FitImage(0);
    imgEdt.ShowImage();
    const QImage square = imgEdt.shownRegion(QRect(0, 0, Slot, Slot));

    frm.Picture1() = square;
    frm.img(sengen.CellNo)->setPicture(square);
    view.setAlbumIndexOfCell(sengen.CellNo, sengen.ImgIdx);
    imgEdt.ClearImage();

    const int row = sengen.ImgIdx / 5;
    // Past the first row CellNo runs from 5 to 9, so image 12, in cell 7, goes to row 2, column 2.
    const int column = sengen.ImgIdx < 5 ? sengen.ImgIdx : sengen.CellNo - 5;
    frm.SPic().putBlock(column, row, frm.Picture1());

    frm.setCellVisible(sengen.CellNo, true);
    QCoreApplication::processEvents();
    frm.Pic(sengen.CellNo)->repaint();
}

} // namespace vuk
