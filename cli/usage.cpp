/*
 * Holds the argument parsing and usage output that the commands share. Problem texts pass the
 * user's words through terminalName before they reach usageError, which prints its problem
 * argument as given.
 */
#include "cli/usage.h"

// Local
#include "core/displayname.h"

// std
#include <cstdio>

namespace vuk::cli {

int usageError(const char *command, const QString &problem, const char *usage)
{
    const QString prefix = command ? QStringLiteral("vukalbum %1: ").arg(QLatin1String(command))
                                   : QStringLiteral("vukalbum: ");
    std::fputs((prefix + problem + QStringLiteral("\n\n")).toUtf8().constData(), stderr);
    std::fputs(usage, stderr);
    return 2;
}

int printUsage(const char *usage)
{
    std::fputs(usage, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// "--" passes this test too, so callers must look for it, and for the help words, before they ask
// here.
bool isOption(const QByteArray &word)
{
    return word.size() > 1 && word.startsWith('-');
}

QString unknownOptionProblem(const QByteArray &word)
{
    return QStringLiteral("不明なオプション: %1").arg(terminalName(word));
}

QString extraArgumentProblem(const QByteArray &word)
{
    return QStringLiteral("余分な引数: %1").arg(terminalName(word));
}

FileArgument fileArgument(const QList<QByteArray> &args)
{
    FileArgument argument;
    QList<QByteArray> paths;
    bool options = true;
    for (const QByteArray &word : args) {
        if (options && word == "--") {
            options = false;
        } else if (options && (word == "--help" || word == "-h")) {
            // Returns at once, so words after --help are not examined, while a problem noted
            // earlier stays set beside help.
            argument.help = true;
            return argument;
        } else if (options && isOption(word)) {
            // The first unknown option is the one reported. The loop goes on instead of returning,
            // so that a later --help still wins.
            if (argument.problem.isEmpty())
                argument.problem = unknownOptionProblem(word);
        } else {
            paths.append(word);
        }
    }
    // An unknown option outranks a wrong number of paths: "-x" alone is reported as such, not as a
    // missing file.
    if (!argument.problem.isEmpty())
        return argument;
    // For "a.tp b.tp c.tp" the message names b.tp, the first word too many, and path stays empty.
    if (paths.isEmpty())
        argument.problem = QStringLiteral("FILE.tp を指定してください");
    else if (paths.size() > 1)
        argument.problem = extraArgumentProblem(paths[1]);
    else
        argument.path = paths.first();
    return argument;
}

} // namespace vuk::cli
