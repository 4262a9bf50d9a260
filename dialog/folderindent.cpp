#include "dialog/folderindent.h"

// Qt
#include <QApplication>

namespace vuk {

namespace {

// A name's first letter may be Latin, kana or kanji; each may come from a font of its own,
// with a height of its own.
const QString RowSample = QStringLiteral("Agｱあ漢");

} // namespace

int FolderIndent::indentOf(const QModelIndex &index)
{
    return index.data(DepthRole).toInt() * Step;
}

void FolderIndent::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    QStyleOptionViewItem shifted(option);
    shifted.rect.setLeft(option.rect.left() + indentOf(index));
    QStyledItemDelegate::paint(painter, shifted, index);
}

QSize FolderIndent::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem sample(option);
    initStyleOption(&sample, index);
    sample.text = RowSample;
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    size.setHeight(
        style->sizeFromContents(QStyle::CT_ItemViewItem, &sample, QSize(), widget).height());
    size.rwidth() += indentOf(index);
    return size;
}

} // namespace vuk
