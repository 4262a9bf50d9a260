/*
 * Cuts the thumbnail square from the fitted image, keeps it in `Picture1`, hands it to the cell
 * and the sheet, then reveals the cell.
 */
#include "dialog/makethumbnail.h"

#include "core/sengen.h"
#include "window/albumview.h"
#include "window/mainfrm.h"
#include "window/mainpictures.h"

#include <QCoreApplication>

namespace vuk {

void MakeThumbnail(Sengen &sengen, MainFrm &frm, AlbumView &view, MainPictures &pictures,
                   const QString &name, const QString &size)
{
    ImgEdit &imgEdt = pictures.ImgEdt;
    constexpr int Slot = ThumbnailSheet::SlotSize;
    imgEdt.FitImage(0);
    imgEdt.ShowImage();
    const QImage square = imgEdt.shownRegion(QRect(0, 0, Slot, Slot));

    pictures.Picture1 = square;
    frm.setCellPicture(sengen.CellNo, square);
    view.setAlbumIndexOfCell(sengen.CellNo, sengen.ImgIdx);
    imgEdt.ClearImage();

    const int row = sengen.ImgIdx / 5;
    // From image 5 on, the column follows the cell and the row the image: image 12 in cell 7 lands
    // in row 2, column 7 - 5 = 2.
    const int column = sengen.ImgIdx < 5 ? sengen.ImgIdx : sengen.CellNo - 5;
    pictures.SPic.putBlock(column, row, pictures.Picture1);

    frm.setCellCaptions(sengen.CellNo, name, size);
    frm.setCellVisible(sengen.CellNo, true);
    QCoreApplication::processEvents();
    frm.redrawCell(sengen.CellNo);
}

} // namespace vuk
