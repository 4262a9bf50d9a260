#include "app/program.h"
#include "app/programarguments.h"
#include "core/displayname.h"
#include "window/artwork.h"
#include "window/mainfrm.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

namespace {

const char *const usage =
    "使い方: vukimg [ALBUM.tp | FOLDER]\n"
    "\n"
    "BMP と JPEG の画像のフォルダからサムネイルアルバムを作り、見て、保存します。\n"
    "ALBUM.tp を与えるとそのアルバムを開き、FOLDER を与えるとその画像を取り込みます。\n"
    "\n"
    "  -h, --help   この説明を表示します\n"
    "  --version    版を表示します\n"
    "  --           これより後の語はすべてパスです（- で始まる名前に）\n"
    "\n"
    "Qt の標準のオプション（-style NAME、-platform NAME、-reverse など）も使えます。\n"
    "詳しくは man vukimg をご覧ください。\n";

} // namespace

int main(int argc, char *argv[])
{
    vuk::CommandLine commandLine(argc, argv);
    // Answered before Qt is started, so that they need no display.
    switch (commandLine.request()) {
    case vuk::CommandLine::Request::Help:
        std::fputs(usage, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case vuk::CommandLine::Request::Version:
        std::fputs("vukimg " VUK_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case vuk::CommandLine::Request::Run:
        break;
    }

    QApplication app(commandLine.qtArgc(), commandLine.qtArgv());
    const vuk::CommandLine::Arguments arguments = commandLine.arguments();
    if (!arguments.unknownOption.isEmpty()) {
        const QString said = QStringLiteral("vukimg: 不明なオプション: %1\n"
                                            "使い方は vukimg --help で表示します。\n")
                                 .arg(vuk::terminalName(arguments.unknownOption));
        std::fputs(said.toUtf8().constData(), stderr);
        return 2;
    }

    // The installed desktop entry's name: under Wayland the windows carry it as their app id,
    // by which the desktop finds the entry and the icon (under X11 the entry's
    // StartupWMClass matches the windows' class, "vukimg").
    QGuiApplication::setDesktopFileName(QStringLiteral(VUK_DESKTOP_ID));
    // Every window carries the program's icon.
    app.setWindowIcon(vuk::programIcon());

    // Qt's own buttons and dialogs in Japanese, like the rest of the program.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);

    vuk::Program program;
    // An album or a folder given is opened from the event loop, where Exit and the close box
    // can end the program while an import of it runs.
    const QList<QByteArray> paths = arguments.paths;
    QTimer::singleShot(0, &program.mainFrm(), [&program, paths] { program.openPaths(paths); });
    return app.exec();
}
