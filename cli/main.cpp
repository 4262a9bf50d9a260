#include "cli/commands.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

const char *const usage =
    "usage: vukalbum <command> [arguments]\n"
    "\n"
    "commands:\n"
    "  dump FILE.tp                      print an album record as JSON\n"
    "  make [--jobs N] IMAGE_FOLDER ALBUM_FOLDER/NAME\n"
    "                                    build NAME.tp and NAME.bmp from a folder\n"
    "  --help                            show this text\n";

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fputs(usage, stderr);
        return 2;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (command == QLatin1String("dump"))
        return vuk::cli::runDump(args);
    if (command == QLatin1String("make"))
        return vuk::cli::runMake(args);
    std::fputs(usage, stderr);
    return 2;
}
