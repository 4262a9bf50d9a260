#pragma once

// Qt
#include <QStyledItemDelegate>

namespace vuk {

// Draws each entry of the folder list one step further in for each level of its depth
// (the item's DepthRole), its icon and name moved together, so that every name at one
// depth starts at the same x whatever its first letter. Every row has one height, the
// height of a line that holds Latin letters, kana and kanji, so a row is not lower or
// higher for the script its name is in.
class FolderIndent : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The item's depth below the root, an int.
    static constexpr int DepthRole = Qt::UserRole + 1;
    // Pixels per level.
    static constexpr int Step = 8;

    using QStyledItemDelegate::QStyledItemDelegate;

    // How far in the entry `index` starts.
    static int indentOf(const QModelIndex &index);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace vuk
