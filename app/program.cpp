#include "app/program.h"

#include "app/okjobs.h"
#include "files/ui/dialogcontroller.h"
#include "files/ui/openjob.h"
#include "files/ui/savejob.h"
#include "import/ui/importjob.h"
#include "window/albumview.h"
#include "window/cellscrolling.h"
#include "window/mainbas.h"
#include "window/mainfrm.h"

namespace vuk {

Program::Program()
{
    m_sengen.MaxImages = 100;
    m_sengen.ScrollReady = 0;
    m_frm = InitMain(m_sengen, m_pictures.SPic);

    m_albumView = std::make_unique<AlbumView>(m_sengen, *m_frm, m_pictures.SPic);
    m_scrolling = std::make_unique<CellScrolling>(*m_frm);
    m_dialogs = std::make_unique<DialogController>(m_sengen, *m_frm);
    m_frm->setDialogHost(m_dialogs.get());
    m_importJob = std::make_unique<ImportJob>(m_sengen, *m_frm, *m_albumView, m_pictures);
    m_saveJob = std::make_unique<SaveJob>(m_sengen, m_pictures.SPic);
    m_openJob = std::make_unique<OpenJob>(m_sengen, *m_frm, *m_albumView, m_pictures.SPic);
    installOkJobs(m_sengen, *m_dialogs, *m_importJob, *m_saveJob, *m_openJob, m_frm.get());
}

Program::~Program()
{
    // The dialog controller goes first: the window must not point to it meanwhile.
    m_frm->setDialogHost(nullptr);
}

} // namespace vuk
