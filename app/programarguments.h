#pragma once

// Qt
#include <QByteArray>
#include <QList>

namespace vuk {

// The program's arguments as the file system's bytes, without the program's name:
// argv[1] to argv[argc - 1] as the QApplication left them. It takes its own options
// (-style, -platform, -reverse and the like) out of argc and argv by moving the pointers
// of the others together, and never rewrites a string nor adds one.
// QCoreApplication::arguments() would give them as text, decoded as the locale says, which
// turns bytes that are not UTF-8 into U+FFFD: such a name opens nothing.
QList<QByteArray> programArguments(int argc, char **argv);

} // namespace vuk
