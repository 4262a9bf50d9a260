#pragma once

// Qt
#include <QString>

class QWidget;

namespace vuk {

// The program's error boxes: titled "ｴﾗｰ", OK only, over `parent`. The message is shown as
// plain text: it names files and folders, and a name such as "<b>a</b>.jpg" reads as it
// is, not as markup.

// A failure that its message says all of: no icon.
void showFailure(QWidget *parent, const QString &message);

// A warning about what the user asked for: the warning icon.
void showWarning(QWidget *parent, const QString &message);

} // namespace vuk
