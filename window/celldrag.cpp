#include "window/celldrag.h"

// Local
#include "window/albumview.h"
#include "window/cellgrid.h"

// Qt
#include <QDrag>
#include <QMimeData>
#include <QPixmap>

namespace vuk {

CellDrag::CellDrag(CellGrid &cells, AlbumView &view) : m_cells(cells), m_view(view)
{
    connect(&cells, &CellGrid::cellDragged, this, &CellDrag::drag);
}

QMimeData *CellDrag::mimeDataFor(const QByteArray &path)
{
    auto *data = new QMimeData;
    // The path's own bytes, percent-encoded: a name that is not UTF-8 names its file too.
    data->setData(QStringLiteral("text/uri-list"),
                  "file://" + path.toPercentEncoding("/") + "\r\n");
    data->setData(CellMimeType, QByteArray());
    return data;
}

void CellDrag::drag(int n)
{
    const int16_t i = m_view.albumIndexOfCell(n);
    if (i == AlbumView::NoImage)
        return;
    const std::optional<FoundImage> found = m_view.locateImage(i);
    // The lookup let the window paint: the cell may show another image by now.
    if (!found || !*found || m_view.albumIndexOfCell(n) != i)
        return;
    // Qt deletes the drag once it has run.
    auto *drag = new QDrag(m_cells.dragSource(n));
    drag->setMimeData(mimeDataFor(**found));
    if (const QImage thumbnail = m_cells.picture(n); !thumbnail.isNull()) {
        drag->setPixmap(QPixmap::fromImage(thumbnail));
        drag->setHotSpot(thumbnail.rect().center());
    }
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

} // namespace vuk
