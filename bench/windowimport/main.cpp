// Runs the folder import of the main window on one folder, as the OK command does, and
// ends when the completion text is shown. Prints the import's own time in milliseconds.
// Run it on the offscreen platform: QT_QPA_PLATFORM=offscreen vukbench-windowimport DIR

#include "app/program.h"
#include "core/sengen.h"
#include "dialog/importjob.h"
#include "import/albumbuilder.h"
#include "import/folderlisting.h"
#include "window/mainfrm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: vukbench-windowimport IMAGE_FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);

    vuk::Program program;
    // Nobody answers a message box here: a file that cannot be read is skipped.
    program.importJob().setBadFileHandler(
        [](const QString &, const QString &) { return vuk::ImportJob::BadFileChoice::Skip; });

    int status = 0;
    QTimer::singleShot(0, [&] {
        QElapsedTimer timer;
        timer.start();
        // The dialog's file list as the OK command hands it over.
        const vuk::FolderListing listing =
            vuk::listFolder(QFile::encodeName(folder), folder, QLatin1String(vuk::ImportPatterns));
        program.importJob().run(folder, listing.entries);
        std::printf("%lld ms, %s\n", static_cast<long long>(timer.elapsed()),
                    qPrintable(program.mainFrm().statusText()));
        status = program.sengen().Album.ImgCount > 0 ? 0 : 1;
        QCoreApplication::exit(status);
    });
    app.exec();
    return status;
}
