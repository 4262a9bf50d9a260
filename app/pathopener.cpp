#include "app/pathopener.h"

// Local
#include "core/displayname.h"
#include "dialog/dialogcontroller.h"
#include "dialog/filelist.h"
#include "dialog/importjob.h"
#include "dialog/openjob.h"
#include "files/pathtarget.h"
#include "import/folderlisting.h"
#include "widgets/errorbox.h"
#include "window/mainfrm.h"

namespace vuk {

PathOpener::PathOpener(MainFrm &frm, DialogController &dialogs, ImportJob &importJob,
                       OpenJob &openJob)
    : m_frm(frm), m_dialogs(dialogs), m_importJob(importJob), m_openJob(openJob)
{
}

void PathOpener::open(const QList<QByteArray> &paths)
{
    if (paths.isEmpty() || m_frm.jobRunning())
        return;
    // Which one was meant cannot be told, and opening one would leave the others unsaid.
    if (paths.size() > 1)
        showFailure(&m_frm, tooManyPathsMessage(paths.size()));
    else
        openOne(paths.first());
}

void PathOpener::openOne(const QByteArray &path)
{
    const PathTarget target = pathTarget(path);
    switch (target.kind) {
    case PathTarget::Kind::Unusable:
        showFailure(&m_frm, target.message);
        return;
    case PathTarget::Kind::Album:
        m_dialogs.runJob([&] { m_openJob.run(target.folder, target.name); });
        return;
    case PathTarget::Kind::Folder:
        break;
    }
    // The files that the dialog's file list shows in this folder, for folder search.
    const FolderListing listing =
        listFolder(target.folder, shownPath(target.folder), FileList::InitialPattern);
    if (!listing.ok()) {
        showFailure(&m_frm, listing.error);
        return;
    }
    // The dialog keeps OK off for a folder without images; from outside, an import of
    // nothing would only clear the album on screen.
    if (listing.entries.isEmpty()) {
        showFailure(&m_frm, noImagesMessage(target.folder));
        return;
    }
    m_dialogs.runJob([&] { m_importJob.run(target.folder, listing.entries, listing.unnamable); });
}

} // namespace vuk
