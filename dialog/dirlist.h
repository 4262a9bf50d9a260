#pragma once

#include <QByteArray>
#include <QListWidget>

namespace vuk {

struct Subfolder;

// `Dir1`, the folder list: the current folder's ancestors from the root down, each one
// step further indented (FolderIndent), then the current folder's subfolders. A
// double-click or Enter on an entry moves there and raises `Change`; a single click only
// selects.
//
// Folders are held by their paths' own bytes, so that every folder listed can be entered,
// UTF-8 or not; each name is shown as shownName gives it (code page 932 decoded, other
// bytes as \xHH).
class DirList : public QListWidget
{
    Q_OBJECT

public:
    // An entry's path, as bytes.
    static constexpr int PathRole = Qt::UserRole;

    // Starts at `folder` (absolute) without raising `Change`.
    explicit DirList(const QString &folder, QWidget *parent = nullptr);

    // The current folder: its path's bytes, for every file operation, and its text
    // (shownPath), for messages.
    QByteArray nativePath() const { return m_path; }
    QString path() const;
    // Moves to `folder`, raising `Change` when it differs from the current path. A folder
    // that cannot be read leaves the list as it was; the message is returned, else empty.
    QString setPath(const QString &folder);
    QString setNativePath(const QByteArray &folder);
    // Lists the current folder again (a folder made meanwhile appears).
    void refresh();

    // The folder an entry stands for, as text and as bytes.
    QString entryPath(int row) const;
    QByteArray entryNativePath(int row) const;

signals:
    void Change();
    // A move the user asked for failed; `message` says why.
    void readFailed(const QString &message);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void enter(QListWidgetItem *item);
    void fill(const QList<Subfolder> &subfolders);

    QByteArray m_path;
};

} // namespace vuk
