#pragma once

#include "window/mainfrm.h"

#include <QList>
#include <QWidget>

namespace vuk::test {

// Every element n of the cell array `array` ("Pic", "img", "Lab_Nam", "Lab_Siz"), found as
// the arrays name their elements: one, unless the window made that control twice.
inline QList<QWidget *> cellParts(const MainFrm &frm, const char *array, int n)
{
    QList<QWidget *> parts;
    for (QWidget *w : frm.findChildren<QWidget *>(QLatin1String(array)))
        if (w->property("index").toInt() == n)
            parts.append(w);
    return parts;
}

// Element n of the cell array `array`, so that a test can click it or grab it.
inline QWidget *cellPart(const MainFrm &frm, const char *array, int n)
{
    const QList<QWidget *> parts = cellParts(frm, array, n);
    return parts.isEmpty() ? nullptr : parts.first();
}

} // namespace vuk::test
