#pragma once

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QString>

namespace vuk::test {

// The accessibility interface of `object`, through which the AT-SPI bridge tells a screen
// reader of it.
inline QAccessibleInterface *accessible(const QObject *object)
{
    return QAccessible::queryAccessibleInterface(const_cast<QObject *>(object));
}

// The name a screen reader reads out.
inline QString nameOf(QAccessibleInterface *iface)
{
    return iface->text(QAccessible::Name);
}

inline QString nameOf(const QObject *object)
{
    return nameOf(accessible(object));
}

// Every interface under `root`, root included.
inline QList<QAccessibleInterface *> tree(QAccessibleInterface *root)
{
    QList<QAccessibleInterface *> all{root};
    for (int i = 0; i < root->childCount(); ++i)
        all += tree(root->child(i));
    return all;
}

} // namespace vuk::test
