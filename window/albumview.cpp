/*
 * Keeps ten cells, five to a row, in step with the album, and records in `m_cellImage` which image
 * each one shows. Scrolling turns the scroll value into `TopRow` and redraws the cells from the
 * sheet and the record. The import instead fills cells one at a time and shifts the lower row up,
 * without going through `TopRow`. Tooltips therefore read the map rather than work the image out
 * from the scroll position.
 */
#include "window/albumview.h"

#include "core/displayname.h"
#include "core/recordedpath.h"
#include "core/sengen.h"
#include "imaging/thumbnailsheet.h"
#include "window/cellgrid.h"
#include "window/mainfrm.h"

#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

namespace vuk {

QString sizeCaption(int width, int height, SizeMark mark)
{
    const QString joint =
        mark == SizeMark::Times ? QStringLiteral(" \u00D7") : QStringLiteral(" x");
    return QLatin1Char(' ') + QString::number(width) + joint + QLatin1Char(' ') +
           QString::number(height);
}

QString cellToolTip(const AlbumRec &album, int i, const std::optional<FoundImage> &found)
{
    // `found` has two levels: no outer value means the place is not known and the recorded folder
    // stands alone, while an outer value that is empty inside means the file was looked for and
    // not found.
    QString folder = recordedFolder(album.FilePath.at(i));
    if (found && *found)
        folder = recordedFolder(shownPath(**found));
    else if (found)
        folder += QStringLiteral("（見つかりません）");
    return album.FileName.at(i) + QLatin1Char('\n') +
           QStringLiteral("%1 \u00D7 %2").arg(album.ImgSize.at(i)[0]).arg(album.ImgSize.at(i)[1]) +
           QLatin1Char('\n') + folder;
}

AlbumView::AlbumView(Sengen &sengen, MainFrm &frm, const ThumbnailSheet &SPic)
    : m_sengen(sengen), m_frm(frm), m_cells(frm.cells()), m_sheet(SPic)
{
    // The array has no initial value of its own, so it is filled before the event filter can read
    // it.
    m_cellImage.fill(NoImage);
    connect(&frm, &MainFrm::scrollValueChanged, this, &AlbumView::Scr_Change);
    m_cells.installFilter(this);
}

bool AlbumView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    const int n = m_cells.cellOf(watched);
    auto *frame = qobject_cast<QWidget *>(watched);
    // The negative test comes first because `at()` throws on an index outside the array.
    if (n < 0 || !frame || m_cellImage.at(n) == NoImage)
        return QObject::eventFilter(watched, event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QPoint at = help->globalPos();
    const int16_t i = m_cellImage.at(n);
    const std::optional<FoundImage> found = locateImage(i);
    // The lookup let the window paint: the cell may show another image by now.
    if (m_cellImage.at(n) != i)
        return true;
    // Escaped, so that a name such as "<b>x</b>.jpg" shows as it is.
    QToolTip::showText(
        at, Qt::convertFromPlainText(cellToolTip(m_sengen.Album, i, found), Qt::WhiteSpaceNoWrap),
        frame, frame->rect());
    return true;
}

std::optional<FoundImage> AlbumView::locateImage(int16_t i)
{
    return m_locator.locate(m_sengen.Album.FilePath.at(i), m_sengen.openedRecordPath);
}

void AlbumView::ShiftBand()
{
    for (int n = 5; n <= 9; ++n) {
        m_cells.setVisible(n, false);
        m_cells.redraw(n);
    }
    // Cell 7, for example, hands its picture, captions and image index to cell 2 and is then
    // mapped to NoImage, so it gives no tooltip although its old picture stays in it.
    for (int n = 0; n <= 4; ++n) {
        const int lower = n + 5;
        m_cells.setPicture(n, m_cells.picture(lower));
        m_cells.setCaptions(n, m_cells.nameText(lower), m_cells.sizeText(lower));
        m_cellImage[n] = m_cellImage[lower];
        m_cellImage[lower] = NoImage;
    }
}

void AlbumView::Scr_Change()
{
    if (m_sengen.ScrollReady != 1)
        return;
    // The division drops the remainder: a value part of the way into a row still counts as that
    // row.
    m_sengen.TopRow = static_cast<int16_t>(m_frm.scrollValue() / MainFrm::ScrRowStep);
    RedrawCells();
    m_frm.repaint();
}

void AlbumView::RedrawCells()
{
    const Sengen &s = m_sengen;
    for (int n = 0; n <= 9; ++n) {
        // With `TopRow` 3, cell 0 takes image 15 and cell 9 image 24; if the album has 20 images,
        // cells 5 to 9 are hidden.
        const int i = s.TopRow * 5 + n;
        drawCell(n, i, s.Album.ImgCount >= i + 1 && s.AlbumShown != 0);
    }
}

void AlbumView::showOpenedAlbum()
{
    for (int k = 0; k <= 9; ++k)
        drawCell(k, k, k < m_sengen.Album.ImgCount);
}

void AlbumView::showImported(int n, int16_t index, const QImage &thumbnail)
{
    const AlbumRec &album = m_sengen.Album;
    m_cells.setPicture(n, thumbnail);
    m_cellImage.at(n) = index;
    m_cells.setCaptions(
        n, album.FileName.at(index),
        sizeCaption(album.ImgSize[index][0], album.ImgSize[index][1], SizeMark::Times));
    m_cells.setVisible(n, true);
}

void AlbumView::drawCell(int n, int i, bool shown)
{
    // Returns before the sheet and the record are read, since `i` may lie past the last album
    // image here. The map is cleared as well, so a hidden cell names no image.
    if (!shown) {
        m_cells.setVisible(n, false);
        m_cellImage[n] = NoImage;
        return;
    }
    const AlbumRec &album = m_sengen.Album;
    m_cells.show(n, m_sheet.slot(i), album.FileName[i],
                 sizeCaption(album.ImgSize[i][0], album.ImgSize[i][1], SizeMark::LetterX));
    m_cells.redraw(n);
    // Set together with the picture and captions, so that the map follows what has been drawn.
    m_cellImage[n] = static_cast<int16_t>(i);
}

} // namespace vuk
