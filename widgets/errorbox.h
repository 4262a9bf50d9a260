#pragma once

// Qt
#include <QString>

class QWidget;

namespace vuk {

// A failure that its message says all of: a box titled "ｴﾗｰ", without an icon, OK only,
// over `parent`. The message is shown as plain text: it names files, and a name such as
// "<b>a</b>.jpg" reads as it is, not as markup.
void showFailure(QWidget *parent, const QString &message);

} // namespace vuk
