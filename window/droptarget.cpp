#include "window/droptarget.h"

// Local
#include "window/celldrag.h"
#include "window/mainfrm.h"

// Qt
#include <QDropEvent>
#include <QMimeData>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

namespace vuk {

namespace {

// Copy where the source offers it, else link: both leave the source's file where it is.
Qt::DropAction harmlessAction(Qt::DropActions offered)
{
    if (offered & Qt::CopyAction)
        return Qt::CopyAction;
    if (offered & Qt::LinkAction)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

} // namespace

DropTarget::DropTarget(MainFrm &frm) : m_frm(frm)
{
    // Only the window takes drops: they reach it from whichever of its controls lies under
    // the pointer.
    m_frm.setAcceptDrops(true);
    m_frm.installEventFilter(this);
}

bool DropTarget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_frm)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // What a drag carries stays the same while it lasts: read once, as it enters. A
        // thumbnail dragged from a cell would only open one of the album's images.
        if (event->type() == QEvent::DragEnter)
            m_paths = drop->mimeData()->hasFormat(CellDrag::CellMimeType)
                          ? QList<QByteArray>()
                          : localFilePaths(drop->mimeData()->data(QStringLiteral("text/uri-list")));
        const QList<QByteArray> paths = m_paths;
        if (event->type() == QEvent::Drop)
            m_paths.clear();
        const Qt::DropAction action = harmlessAction(drop->possibleActions());
        if (m_frm.jobRunning() || action == Qt::IgnoreAction || paths.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(action);
        drop->accept();
        if (event->type() == QEvent::Drop)
            QTimer::singleShot(0, this, [this, paths] { emit dropped(paths); });
        return true;
    }
    case QEvent::DragLeave:
        m_paths.clear();
        return false;
    default:
        return false;
    }
}

QList<QByteArray> localFilePaths(const QByteArray &uriList)
{
    QList<QByteArray> paths;
    for (const QByteArray &line : uriList.split('\n')) {
        const QByteArray uri = line.trimmed();
        if (uri.isEmpty() || uri.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(uri);
        // A file of another machine (file://host/path) is no file here.
        const QString host = url.host();
        if (!url.isLocalFile() || !(host.isEmpty() || host == QLatin1String("localhost") ||
                                    host == QSysInfo::machineHostName()))
            return {};
        // The path still percent-encoded, then decoded byte for byte: QUrl's own decoding
        // turns bytes that are not UTF-8 into U+FFFD, which names no file.
        paths.append(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    }
    return paths;
}

} // namespace vuk
