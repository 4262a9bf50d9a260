#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace vuk {

// The program's own pictures, drawn in code so that nothing beyond Qt's base module is
// needed to show them.

// The window icon: a small album of four thumbnails, 48 x 48.
QImage windowIconImage();
QIcon programIcon();

// The toolbar picture of the button keyed "bt_new", "bt_open", "bt_save" or "bt_sh",
// 18 x 18; a null image for any other key.
QImage toolbarImage(const QString &key);

} // namespace vuk
