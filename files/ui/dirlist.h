#pragma once

#include <QListWidget>

namespace vuk {

// `Dir1`, the folder list: the current folder's ancestors from the root down, each one
// step further indented, then the current folder's subfolders. A double-click or Enter on
// an entry moves there and raises `Change`; a single click only selects.
class DirList : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int PathRole = Qt::UserRole;

    // Starts at `folder` (absolute) without raising `Change`.
    explicit DirList(const QString &folder, QWidget *parent = nullptr);

    QString path() const { return m_path; }
    // Moves to `folder`, raising `Change` when it differs from the current path. A folder
    // that cannot be read leaves the list as it was; the message is returned, else empty.
    QString setPath(const QString &folder);
    // Lists the current folder again (a folder made meanwhile appears).
    void refresh();

    // The folder an entry stands for.
    QString entryPath(int row) const;

signals:
    void Change();
    // A move the user asked for failed; `message` says why.
    void readFailed(const QString &message);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void enter(QListWidgetItem *item);
    void fill(const QStringList &subfolders);

    QString m_path;
};

} // namespace vuk
