#pragma once

// Qt
#include <QByteArray>
#include <QObject>
#include <QString>

class QMimeData;

namespace vuk {

class AlbumView;
class CellGrid;

// A thumbnail dragged out of its cell: the image's file, where it is now (the file of its
// recorded path, or the one beside the record of an album opened from its files), as a
// text/uri-list offered for copying, so that a file manager copies it, a mail program
// attaches it and an editor opens it; the thumbnail is the drag's picture. A drag of an
// image that is nowhere does not start. The drag says that it comes from a cell
// (CellMimeType), and VukImg takes no such drag back. GUI thread only.
class CellDrag : public QObject
{
    Q_OBJECT

public:
    static inline const QString CellMimeType = QStringLiteral("application/x-vukimg-cell");

    CellDrag(CellGrid &cells, AlbumView &view);

    // What a drag of the file `path` (the file system's bytes, absolute) carries.
    static QMimeData *mimeDataFor(const QByteArray &path);

private:
    void drag(int n);

    CellGrid &m_cells;
    AlbumView &m_view;
};

} // namespace vuk
