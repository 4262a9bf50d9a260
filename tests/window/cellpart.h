#pragma once

#include "window/mainfrm.h"

#include <QWidget>

namespace vuk::test {

// Element n of the cell array `array` ("Pic", "img", "Lab_Nam", "Lab_Siz"), found as the
// arrays name their elements, so that a test can click it or grab it.
inline QWidget *cellPart(const MainFrm &frm, const char *array, int n)
{
    for (QWidget *w : frm.findChildren<QWidget *>(QLatin1String(array)))
        if (w->property("index").toInt() == n)
            return w;
    return nullptr;
}

} // namespace vuk::test
