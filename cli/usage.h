#pragma once

// Qt
#include <QByteArray>
#include <QList>
#include <QString>

namespace vuk::cli {

// Wrong usage: what was wrong, on the first line of standard error after "vukalbum: "
// (`command` null) or "vukalbum COMMAND: ", then a blank line and the usage. Returns 2, the
// exit status of wrong usage.
int usageError(const char *command, const QString &problem, const char *usage);

// The usage on standard output, for --help: returns 0, or 1 when it could not be written.
int printUsage(const char *usage);

// A word that asks for an option: "-" and more ("-" alone is a name), unless it comes after
// a "--".
bool isOption(const QByteArray &word);

// The words of a command that takes one FILE.tp and no option but --help and -h: the file,
// or what was wrong (usageProblem), or a request for help.
struct FileArgument
{
    QByteArray path;
    QString problem;
    bool help = false;
};
FileArgument fileArgument(const QList<QByteArray> &args);

// The problem texts that more than one command says.
QString unknownOptionProblem(const QByteArray &word);
QString extraArgumentProblem(const QByteArray &word);

} // namespace vuk::cli
