/*
 * Picks the command named by the first argument and hands it the remaining ones as raw bytes; the
 * command's return value becomes the exit status. A missing or unknown command prints the usage on
 * standard error and gives 2, while a request for help prints it on standard output and gives 0.
 */
#include "cli/commands.h"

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
    "  --help                            この説明を表示します\n";

} // namespace

int main(int argc, char *argv[])
{
    // The arguments' own bytes, taken before QCoreApplication sees them: its decoded
    // arguments turn bytes that are not UTF-8 into U+FFFD, which names another file.
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    QCoreApplication app(argc, argv);
    if (args.isEmpty()) {
        std::fputs(usage, stderr);
        return 2;
    }
    // Taking the name off leaves the commands just their own arguments; takeFirst needs a
    // non-empty list, which the check above ensures.
    const QByteArray command = args.takeFirst();
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (command == "dump")
        return vuk::cli::runDump(args);
    if (command == "make")
        return vuk::cli::runMake(args);
    if (command == "check")
        return vuk::cli::runCheck(args);
    std::fputs(usage, stderr);
    return 2;
}
