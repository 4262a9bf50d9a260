/*
 * Builds the program's objects in dependency order and routes the window's signals. An opened cell
 * goes through openCell to a PicFrm made on the shared m_sengen. Dropped paths take the same
 * openPaths route as the program's arguments, into PathOpener.
 */
#include "app/program.h"

#include "app/okjobs.h"
#include "app/pathopener.h"
#include "dialog/dialogcontroller.h"
#include "dialog/importjob.h"
#include "dialog/openjob.h"
#include "dialog/savejob.h"
#include "viewer/picfrm.h"
#include "window/albumview.h"
#include "window/albumwindow.h"
#include "window/cellgrid.h"
#include "window/droptarget.h"
#include "window/mainfrm.h"

namespace vuk {

Program::Program()
{
    // Set before AlbumWindow is constructed, because its constructor is handed this state.
    m_sengen.MaxImages = 100;
    m_sengen.ScrollReady = 0;
    m_window = std::make_unique<AlbumWindow>(m_sengen, m_sheet);
    MainFrm &frm = m_window->frm();
    AlbumView &view = m_window->view();

    m_dialogs = std::make_unique<DialogController>(m_sengen, frm);
    frm.setDialogHost(m_dialogs.get());
    m_importJob = std::make_unique<ImportJob>(m_sengen, frm, view, m_sheet);
    m_saveJob = std::make_unique<SaveJob>(m_sengen, m_sheet);
    m_openJob = std::make_unique<OpenJob>(m_sengen, frm, view, m_sheet);
    installOkJobs(*m_dialogs, *m_importJob, *m_saveJob, *m_openJob, &frm);
    // With frm as the context object, the connection ends when the window is destroyed.
    QObject::connect(&frm.cells(), &CellGrid::cellOpened, &frm, [this](int n) { openCell(n); });
    m_pathOpener = std::make_unique<PathOpener>(frm, *m_dialogs, *m_importJob, *m_openJob);
    m_dropTarget = std::make_unique<DropTarget>(frm);
    QObject::connect(m_dropTarget.get(), &DropTarget::dropped, &frm,
                     [this](const QList<QByteArray> &paths) { openPaths(paths); });
}

MainFrm &Program::mainFrm()
{
    return m_window->frm();
}

AlbumView &Program::albumView()
{
    return m_window->view();
}

void Program::openPaths(const QList<QByteArray> &paths)
{
    m_pathOpener->open(paths);
}

void Program::openCell(int n)
{
    const int16_t i = albumView().albumIndexOfCell(n);
    // The viewer is modal, but its opening waits for the file a moment before it shows;
    // nothing may open a second one meanwhile.
    if (i == AlbumView::NoImage || m_viewerOpen)
        return;
    // Set before the viewer is constructed and cleared once view() returns, so a cellOpened
    // arriving in between ends at the test above.
    m_viewerOpen = true;
    PicFrm viewer(m_sengen);
    viewer.view(i, &mainFrm());
    m_viewerOpen = false;
}

// Members are destroyed after this body in reverse order of declaration: m_window outlives
// m_dialogs, and m_sengen and m_sheet outlive both.
Program::~Program()
{
    // The dialog controller goes first: the window must not point to it meanwhile.
    mainFrm().setDialogHost(nullptr);
}

} // namespace vuk
