#include "app/program.h"

#include "app/okjobs.h"
#include "app/pathopener.h"
#include "dialog/dialogcontroller.h"
#include "dialog/importjob.h"
#include "dialog/openjob.h"
#include "dialog/savejob.h"
#include "viewer/picfrm.h"
#include "window/albumview.h"
#include "window/cellfocus.h"
#include "window/cellgrid.h"
#include "window/cellscrolling.h"
#include "window/droptarget.h"
#include "window/mainbas.h"
#include "window/mainfrm.h"

namespace vuk {

Program::Program()
{
    m_sengen.MaxImages = 100;
    m_sengen.ScrollReady = 0;
    m_frm = InitMain(m_sengen, m_sheet);

    m_albumView = std::make_unique<AlbumView>(m_sengen, *m_frm, m_sheet);
    m_scrolling = std::make_unique<CellScrolling>(*m_frm);
    m_cellFocus = std::make_unique<CellFocus>(m_sengen, *m_frm, *m_albumView);
    m_dialogs = std::make_unique<DialogController>(m_sengen, *m_frm);
    m_frm->setDialogHost(m_dialogs.get());
    m_importJob = std::make_unique<ImportJob>(m_sengen, *m_frm, *m_albumView, m_sheet);
    m_saveJob = std::make_unique<SaveJob>(m_sengen, m_sheet);
    m_openJob = std::make_unique<OpenJob>(m_sengen, *m_frm, *m_albumView, m_sheet);
    installOkJobs(*m_dialogs, *m_importJob, *m_saveJob, *m_openJob, m_frm.get());
    QObject::connect(&m_frm->cells(), &CellGrid::cellOpened, m_frm.get(),
                     [this](int n) { openCell(n); });
    m_pathOpener = std::make_unique<PathOpener>(*m_frm, *m_dialogs, *m_importJob, *m_openJob);
    m_dropTarget = std::make_unique<DropTarget>(*m_frm);
    QObject::connect(m_dropTarget.get(), &DropTarget::dropped, m_frm.get(),
                     [this](const QList<QByteArray> &paths) { openPaths(paths); });
}

void Program::openPaths(const QList<QByteArray> &paths)
{
    m_pathOpener->open(paths);
}

void Program::openCell(int n)
{
    const int16_t i = m_albumView->albumIndexOfCell(n);
    // The viewer is modal, but its opening waits for the file a moment before it shows;
    // nothing may open a second one meanwhile.
    if (i == AlbumView::NoImage || m_viewerOpen)
        return;
    m_viewerOpen = true;
    PicFrm viewer(m_sengen);
    viewer.view(i, m_frm.get());
    m_viewerOpen = false;
}

Program::~Program()
{
    // The dialog controller goes first: the window must not point to it meanwhile.
    m_frm->setDialogHost(nullptr);
}

} // namespace vuk
