#include "app/program.h"
#include "window/artwork.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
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
    return app.exec();
}
