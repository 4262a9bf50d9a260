/*
 * Keeps one current folder as path bytes and rebuilds the rows from it. Double-click and Enter
 * both reach setNativePath, which lists the target first and only then changes the path, refills
 * the rows and emits Change. Text paths join the same route once they are normalized.
 */
#include "dialog/dirlist.h"

// Local
#include "core/displayname.h"
#include "dialog/folderindent.h"
#include "files/subfolders.h"

// Qt
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QStyle>

namespace vuk {

namespace {

QByteArray normalized(const QString &folder)
{
    // Gives each folder one spelling, so that paths can be compared as bytes: "/a/../b/" becomes
    // "/b".
    return QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath()));
}

// The root is "/", so its children take no second slash.
QByteArray childPath(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

} // namespace

DirList::DirList(const QString &folder, QWidget *parent)
    : QListWidget(parent), m_path(normalized(folder))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new FolderIndent(this));
    connect(this, &QListWidget::itemDoubleClicked, this, &DirList::enter);
    refresh();
}

QString DirList::path() const
{
    return shownPath(m_path);
}

QString DirList::setPath(const QString &folder)
{
    return setNativePath(normalized(folder));
}

QString DirList::setNativePath(const QByteArray &folder)
{
    const SubfolderListing listing = listSubfolders(folder, shownPath(folder));
    if (!listing.ok())
        return listing.error;
    // Compared before m_path is overwritten. A move to the same folder still refills the rows but
    // emits nothing.
    const bool differs = folder != m_path;
    m_path = folder;
    fill(listing.folders);
    if (differs)
        emit Change();
    return {};
}

void DirList::refresh()
{
    fill(listSubfolders(m_path, path()).folders);
}

QString DirList::entryPath(int row) const
{
    return shownPath(entryNativePath(row));
}

QByteArray DirList::entryNativePath(int row) const
{
    const QListWidgetItem *entry = item(row);
    return entry ? entry->data(PathRole).toByteArray() : QByteArray();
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
    // The bytes are taken out of the item first, because a successful move clears the list and
    // deletes the item; it must not be used afterwards.
    const QString message = setNativePath(item->data(PathRole).toByteArray());
    if (!message.isEmpty())
        emit readFailed(message);
}

void DirList::fill(const QList<Subfolder> &subfolders)
{
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto add = [&](const QString &name, const QByteArray &path, int depth, const QIcon &icon) {
        auto *entry = new QListWidgetItem(icon, name);
        entry->setData(FolderIndent::DepthRole, depth);
        entry->setData(PathRole, path);
        addItem(entry);
    };

    add(QStringLiteral("/"), QByteArray("/"), 0, open);
    QByteArray ancestor("/");
    int depth = 0;
    // "/srv/pics" splits into "", "srv" and "pics"; the empty part is skipped and the others get
    // depths 1 and 2. For "/" nothing is added and depth stays 0.
    for (const QByteArray &part : m_path.split('/')) {
        if (part.isEmpty())
            continue;
        ancestor = childPath(ancestor, part);
        add(shownName(part), ancestor, ++depth, open);
    }
    // Selected before the subfolders are added, while the last row is still the current folder.
    setCurrentRow(count() - 1);
    for (const Subfolder &folder : subfolders)
        add(folder.name, childPath(m_path, folder.nativeName), depth + 1, closed);
}

} // namespace vuk
