#pragma once

// Qt
#include <QByteArray>
#include <QList>

// std
#include <utility>

namespace vuk {

// The program's arguments as the file system's bytes, without the options that Qt takes
// for itself (-style, -platform, -reverse and the like). QCoreApplication::arguments()
// would give them as text, decoded as the locale says, which turns bytes that are not
// UTF-8 into U+FFFD: such a name opens nothing. Made from main's argc and argv before the
// QApplication, which takes its options out of argv.
class ProgramArguments
{
public:
    ProgramArguments(int argc, char **argv);

    // The arguments that the QApplication left in argc and argv, without the program's
    // name, each with the bytes it had when this was made.
    QList<QByteArray> remaining(int argc, char **argv) const;

private:
    QList<std::pair<const char *, QByteArray>> m_given;
};

} // namespace vuk
