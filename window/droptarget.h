#pragma once

// Qt
#include <QByteArray>
#include <QList>
#include <QObject>

namespace vuk {

class MainFrm;

// Files dropped on the main window from a file manager. A drag that carries local files
// only is taken while no job runs; while one runs, and for anything else (text, a web
// address, a thumbnail dragged from a cell), it is refused, and the pointer shows so over
// the whole window. A drop is taken
// as a copy or a link, never as a move, which would tell the source to remove the file.
// What it carried is handed on from the event loop afterwards, so that the source has its
// answer before a job or a message runs. GUI thread only.
class DropTarget : public QObject
{
    Q_OBJECT

public:
    explicit DropTarget(MainFrm &frm);

signals:
    // The dropped files' paths, as the file system's bytes, in the order of the drag.
    void dropped(const QList<QByteArray> &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MainFrm &m_frm;
    // The local files of the drag over the window, read from it as it entered.
    QList<QByteArray> m_paths;
};

// The paths of the URLs of a text/uri-list (one a line, lines of "#" comments) as the file
// system's bytes, a name that is not UTF-8 by its percent-encoded bytes; empty when there
// is none, or when any of them is not a file of this machine.
QList<QByteArray> localFilePaths(const QByteArray &uriList);

} // namespace vuk
