#include "cli/commands.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

const char *const usage =
    "usage: vukalbum <command> [arguments]\n"
    "\n"
    "commands:\n"
    "  dump FILE.tp                      print an album record as JSON\n"
    "  check FILE.tp                     check that an album's record, sheet and images\n"
    "                                    belong together: one line per problem\n"
    "  make [--jobs N] IMAGE_FOLDER ALBUM_FOLDER/NAME\n"
    "                                    build NAME.tp and NAME.bmp from a folder\n"
    "  --help                            show this text\n";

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
