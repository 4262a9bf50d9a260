#pragma once

// Qt
#include <QByteArray>
#include <QList>

// std
#include <vector>

namespace vuk {

// The program's command line, read in two steps around the QApplication, which takes its own
// options (-style, -platform, -reverse and the like) out of the words it is given by moving
// the pointers of the others together:
// - Made before the QApplication, it splits the words at the first "--" and gives Qt only
//   those before it (qtArgc(), qtArgv()), so that every word after it is a path, "-reverse"
//   too. --help, -h and --version among the words before it are seen at once (request()), so
//   that they are answered without a display.
// - Once Qt has taken its options, arguments() reads what it left: the paths, or the first
//   word that asks for an option that neither Qt nor the program knows.
// The paths are the file system's bytes: QCoreApplication::arguments() would give them as
// text, decoded as the locale says, which turns bytes that are not UTF-8 into U+FFFD, and
// such a name opens nothing.
class CommandLine
{
public:
    enum class Request
    {
        Run,
        Help,
        Version
    };

    struct Arguments
    {
        QList<QByteArray> paths;
        QByteArray unknownOption; // empty when every option was known
    };

    // `argv` holds `argc` words and the program's name first, as main() has them.
    CommandLine(int argc, char **argv);
    CommandLine(const CommandLine &) = delete;
    CommandLine &operator=(const CommandLine &) = delete;

    // The first of --help, -h and --version before "--"; Run when none is there.
    Request request() const { return m_request; }

    // What the QApplication is made with. Both stay valid, as Qt requires, while this lives.
    int &qtArgc() { return m_qtArgc; }
    char **qtArgv() { return m_qtArgv.data(); }

    // The words that Qt left before "--", then every word after it.
    Arguments arguments() const;

private:
    int m_qtArgc = 0;
    std::vector<char *> m_qtArgv; // null-terminated, as argv is
    QList<QByteArray> m_afterEnd;
    Request m_request = Request::Run;
};

} // namespace vuk
