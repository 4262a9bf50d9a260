#include "core/sengen.h"
#include "files/ui/dialogcontroller.h"
#include "files/ui/okmessages.h"
#include "import/ui/importjob.h"
#include "window/albumview.h"
#include "window/artwork.h"
#include "window/cellscrolling.h"
#include "window/mainbas.h"
#include "window/mainfrm.h"
#include "window/mainpictures.h"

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

    vuk::Sengen sengen;
    sengen.MaxImages = 100;
    sengen.ScrollReady = 0;
    vuk::MainPictures pictures;
    std::unique_ptr<vuk::MainFrm> frm = vuk::InitMain(sengen, pictures.SPic);

    vuk::AlbumView albumView(sengen, *frm, pictures.SPic);
    vuk::CellScrolling scrolling(*frm);
    vuk::DialogController dialog(sengen, *frm);
    frm->setDialogHost(&dialog);
    vuk::ImportJob importJob(sengen, *frm, albumView, pictures);
    vuk::installOkJobs(dialog, importJob, frm.get());

    return app.exec();
}
