/*
 * Picks the subcommand from the first argument and returns its exit status as the process's own.
 * The words after the command name go to the chosen run function untouched, so each command parses
 * its own options and its own --help. A missing or unknown command ends in usageError and status
 * 2.
 */
#include "cli/commands.h"
#include "cli/usage.h"
#include "core/displayname.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

const char *const usage =
    "使い方: vukalbum <コマンド> [引数]\n"
    "\n"
    "コマンド:\n"
    "  dump FILE.tp                      アルバムの記録を JSON で表示します\n"
    "  check FILE.tp                     アルバムの記録とサムネイルと画像が揃っているかを\n"
    "                                    調べ、問題ごとに 1 行で表示します\n"
    "  make [--jobs N] IMAGE_FOLDER ALBUM_FOLDER/NAME\n"
    "                                    フォルダの画像から NAME.tp と NAME.bmp を作ります\n"
    "  --help                            この説明を表示します\n"
    "  --version                         版を表示します\n"
    "\n"
    "vukalbum <コマンド> --help でコマンドの説明を表示します。\n"
    "詳しくは man vukalbum をご覧ください。\n";

} // namespace

int main(int argc, char *argv[])
{
    // The arguments' own bytes, taken before QCoreApplication sees them: its decoded
    // arguments turn bytes that are not UTF-8 into U+FFFD, which names another file.
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    // Qt removes the options it recognizes from argc and argv, another reason why the copy above
    // comes first.
    QCoreApplication app(argc, argv);
    if (args.isEmpty())
        return vuk::cli::usageError(nullptr, QStringLiteral("コマンドを指定してください"), usage);
    // takeFirst needs a non-empty list, which the check above ensures, and leaves just the
    // command's own arguments in args.
    const QByteArray command = args.takeFirst();
    if (command == "--help" || command == "-h" || command == "help")
        return vuk::cli::printUsage(usage);
    // The pieces join at compile time, so VUK_VERSION must expand to a string literal.
    if (command == "--version")
        return vuk::cli::printUsage("vukalbum " VUK_VERSION "\n");
    if (command == "dump")
        return vuk::cli::runDump(args);
    if (command == "make")
        return vuk::cli::runMake(args);
    if (command == "check")
        return vuk::cli::runCheck(args);
    // "-x" is reported as an unknown option, but a lone "-" as an unknown command, since isOption
    // wants more than the dash.
    const QString problem =
        vuk::cli::isOption(command)
            ? vuk::cli::unknownOptionProblem(command)
            : QStringLiteral("不明なコマンド: %1").arg(vuk::terminalName(command));
    return vuk::cli::usageError(nullptr, problem, usage);
}
