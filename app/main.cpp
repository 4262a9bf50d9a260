#include "app/program.h"
#include "window/artwork.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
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
