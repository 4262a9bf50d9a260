/*
 * Shows one folder's matching files, with row i standing for m_entries[i]. A new folder or pattern
 * is stored and then refresh replaces entries and rows together. Mouse signals are passed on as
 * Click and DblClick, and key moves add their own Click.
 */
#include "dialog/filelist.h"

// Local
#include "core/displayname.h"

// Qt
#include <QFile>

namespace vuk {

FileList::FileList(const QString &folder, QWidget *parent)
    : QListWidget(parent), m_path(QFile::encodeName(folder))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemClicked, this, &FileList::Click);
    connect(this, &QListWidget::itemDoubleClicked, this, &FileList::DblClick);
    refresh();
}

QString FileList::path() const
{
    return shownPath(m_path);
}

void FileList::setNativePath(const QByteArray &folder)
{
    m_path = folder;
    refresh();
}

void FileList::setPattern(const QString &pattern)
{
    m_pattern = pattern;
    refresh();
}

void FileList::refresh()
{
    // A folder that cannot be read lists nothing; the folder list has said why already.
    FolderListing listing = listFolder(m_path, path(), m_pattern);
    m_entries = std::move(listing.entries);
    m_unnamable = std::move(listing.unnamable);
    clear();
    for (const FolderEntry &e : m_entries)
        addItem(e.name);
}

QString FileList::entry(int index) const
{
    // With no current row currentRow() is -1, which gives an empty name here.
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).name : QString();
}

QString FileList::fileName() const
{
    return entry(currentRow());
}

void FileList::keyPressEvent(QKeyEvent *event)
{
    // The base class does the move, so the row is compared before and after: Down on the last row
    // raises no Click.
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before && currentRow() >= 0)
        emit Click();
}

} // namespace vuk
