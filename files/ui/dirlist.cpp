/*
 * Shows the path from the root down to the current folder, with that folder's subfolders below it,
 * and moves when an entry is entered. Entries carry their absolute path under PathRole, so moving
 * and entryPath work from that and not from the indented text. Moves go through setPath, which
 * reads the new folder before it touches m_path and then has fill rebuild the entries.
 */
#include "files/ui/dirlist.h"

// Local
#include "core/joinpath.h"
#include "files/subfolders.h"

// Qt
#include <QDir>
#include <QKeyEvent>
#include <QStyle>

namespace vuk {

namespace {

// Gives an absolute path without "..", doubled or trailing slashes, so that setPath can tell a
// real move by comparing strings: "/a/b/../c/" becomes "/a/c".
QString normalized(const QString &folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

DirList::DirList(const QString &folder, QWidget *parent)
    : QListWidget(parent), m_path(normalized(folder))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, &DirList::enter);
    refresh();
}

QString DirList::setPath(const QString &folder)
{
    const QString target = normalized(folder);
    const SubfolderListing listing = listSubfolders(target);
    if (!listing.ok())
        return listing.error;
    // Compared before m_path is overwritten. The list is refilled even for the same folder, and
    // Change comes last, so that a listener finds the new path and entries in place.
    const bool differs = target != m_path;
    m_path = target;
    fill(listing.names);
    if (differs)
        emit Change();
    return {};
}

void DirList::refresh()
{
    fill(listSubfolders(m_path).names);
}

QString DirList::entryPath(int row) const
{
    const QListWidgetItem *entry = item(row);
    return entry ? entry->data(PathRole).toString() : QString();
}

void DirList::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        enter(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirList::enter(QListWidgetItem *item)
{
    // toString() yields a string that does not depend on the entry: setPath reaches fill, whose
    // clear() deletes `item`, so `item` must not be used after this call.
    const QString message = setPath(item->data(PathRole).toString());
    if (!message.isEmpty())
        emit readFailed(message);
}

void DirList::fill(const QStringList &subfolders)
{
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto add = [&](const QString &name, const QString &path, int depth, const QIcon &icon) {
        auto *entry = new QListWidgetItem(icon, QString(depth * 2, QLatin1Char(' ')) + name);
        entry->setData(PathRole, path);
        addItem(entry);
        return entry;
    };

    add(QStringLiteral("/"), QStringLiteral("/"), 0, open);
    QString ancestor;
    int depth = 0;
    // For "/srv/pics" this adds "srv" at depth 1 with path "/srv" and "pics" at depth 2 with
    // "/srv/pics"; the subfolders then stand at depth 3, six spaces in.
    for (const QString &part : m_path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        ancestor += QLatin1Char('/') + part;
        add(part, ancestor, ++depth, open);
    }
    // The last entry so far is the current folder itself, so it is selected before the subfolders
    // go in below it.
    setCurrentRow(count() - 1);
    for (const QString &name : subfolders)
        add(name, normalized(joinPath(m_path, name)), depth + 1, closed);
}

} // namespace vuk
