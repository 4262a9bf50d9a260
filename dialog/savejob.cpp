/*
 * Checks and carries out a save of the album on screen. check() settles the name and what may be
 * replaced while the dialog is still shown; run() then builds the target again from the dialog,
 * writes through saveAlbum and turns a failed status into OkError.
 */
#include "dialog/savejob.h"

// Local
#include "core/joinpath.h"
#include "core/sengen.h"
#include "dialog/dialog.h"
#include "dialog/dialogtarget.h"
#include "dialog/dirlist.h"
#include "dialog/okcommand.h"
#include "dialog/okerror.h"
#include "dialog/okmessages.h"
#include "files/albumsave.h"
#include "files/fileops.h"
#include "files/foreignfiles.h"
#include "files/recordlock.h"
#include "widgets/errorbox.h"

// Qt
#include <QFile>
#include <QLineEdit>

namespace vuk {

SaveJob::SaveJob(Sengen &sengen, const ThumbnailSheet &sheet) : m_sengen(sengen), m_sheet(sheet) {}

AlbumTarget SaveJob::targetOf(const DiaLog &dialog) const
{
    const QString name = dialog.Text1()->text();
    return {dialogFolderBytes(dialog), dialog.Dir1()->path(), QFile::encodeName(name), name};
}

bool SaveJob::check(DiaLog &dialog)
{
    const AlbumTarget target = targetOf(dialog);
    if (const QString problem = albumNameProblem(target); !problem.isEmpty()) {
        showFailure(&dialog, problem);
        return false;
    }
    const ReplacedFiles replaced = replacedAlbumFiles(target);
    if (!replaced.foreign.isEmpty() && !askReplaceForeign(&dialog, replaced.foreign))
        return false;
    // Another album of the name: not the one on screen, nor one it was saved as since, or
    // changed by another program since.
    const std::optional<AlbumRec> &old = replaced.album;
    // Path and record must both match: a shown album whose file was changed on disk since no
    // longer equals its entry, so the question is asked.
    if (!old || m_sengen.shownAlbumFiles.contains(
                    ShownAlbumFile{joinNativePath(target.folder, target.recordName()), *old}))
        return true;
    // `ImgIdx` serves as the count to be saved: with 12 images on disk and 8 on screen, the
    // question names 12, then 8.
    return askReplaceAlbum(&dialog, target.nameText, old->ImgCount, m_sengen.ImgIdx);
}

void SaveJob::run(DiaLog &dialog)
{
    const AlbumTarget target = targetOf(dialog);
    FileOps ops;
    Recovery recovery;
    const WriteStatus status =
        saveAlbum(m_sengen, m_sheet, target, ops, waitHandlingEvents, &recovery);
    // Failed makes showOkError show the writer's message as it is, unless the in-use number picks
    // the other box first.
    if (!status.ok())
        throw OkError(target.recordText(), status.error, status.inUse ? RecordLock::InUseError : 0,
                      OkError::Kind::Failed);
    if (const QString note = recovery.summary(); !note.isEmpty() && m_note)
        m_note(note);
}

} // namespace vuk
