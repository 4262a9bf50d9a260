/*
 * Brings a saved album back on screen. Both run overloads gather the folder and the name as bytes
 * and as text, then meet in open(). That reads record and sheet before it touches anything shared,
 * so its throw comes ahead of the first assignment to Sengen. After that the state is filled, the
 * window is refreshed, and the record shown is noted for SaveJob::check.
 */
#include "dialog/openjob.h"

// Local
#include "core/displayname.h"
#include "core/joinpath.h"
#include "core/sengen.h"
#include "dialog/dialog.h"
#include "dialog/dialogtarget.h"
#include "dialog/dirlist.h"
#include "dialog/okcommand.h"
#include "dialog/okerror.h"
#include "files/albumreader.h"
#include "files/fileops.h"
#include "files/recordlock.h"
#include "imaging/thumbnailsheet.h"
#include "import/importreasons.h"
#include "widgets/errorbox.h"
#include "window/albumview.h"
#include "window/clearalbum.h"
#include "window/mainfrm.h"

// Qt
#include <QLineEdit>

namespace vuk {

namespace {

OkError::Kind errorKind(const AlbumRead &read)
{
    switch (read.failure) {
    case AlbumRead::Failure::Missing:
        return OkError::Kind::Missing;
    case AlbumRead::Failure::Unreadable:
        return OkError::Kind::Unreadable;
    case AlbumRead::Failure::NotAlbum:
        // Either file of the pair can have the wrong format; `sheetFailed` tells which, and only
        // the record gets the invalid-file box.
        return read.sheetFailed ? OkError::Kind::NotSheet : OkError::Kind::InvalidFile;
    // open() asks for a kind only after a failed read, so None merely completes the switch.
    case AlbumRead::Failure::None:
        break;
    }
    return OkError::Kind::InvalidFile;
}

} // namespace

OpenJob::OpenJob(Sengen &sengen, MainFrm &frm, AlbumView &view, ThumbnailSheet &sheet)
    : m_sengen(sengen), m_frm(frm), m_view(view), m_sheet(sheet)
{
}

bool OpenJob::check(DiaLog &dialog)
{
    if (!dialog.Text1()->text().isEmpty())
        return true;
    showFailure(&dialog, QStringLiteral("開くアルバムのファイルを選んでください。"));
    return false;
}

void OpenJob::run(DiaLog &dialog)
{
    const QString folder = dialog.Dir1()->path();
    const QString name = dialog.Text1()->text();
    open(
        {dialogFolderBytes(dialog), folder, dialogNameBytes(dialog), name, joinPath(folder, name)});
}

void OpenJob::run(const QByteArray &folder, const QByteArray &name)
{
    // The bytes go along beside the text, since a name that is not valid UTF-8 could not be
    // rebuilt from what is shown.
    const QString folderText = shownPath(folder);
    const QString nameText = shownName(name);
    open({folder, folderText, name, nameText, joinPath(folderText, nameText)});
}

void OpenJob::open(const AlbumSource &source)
{
    Sengen &s = m_sengen;
    FileOps ops;
    const AlbumRead read = readAlbumPair(source, ops, waitHandlingEvents);
    if (!read.ok())
        throw OkError(read.failedName, read.error, read.inUse ? RecordLock::InUseError : 0,
                      errorKind(read));

    s.SheetSaved = 1;
    s.OpenDir = source.folderText;
    ClearAlbum(s, m_frm, m_sheet);
    s.AlbumPath = source.recordText;
    s.Album = read.album;
    s.CellNo = 0;
    s.AlbumPath = read.sheetText;
    m_sheet.setImage(read.sheet);
    m_frm.applyAlbumLayout();
    m_view.showOpenedAlbum();
    m_frm.setStatusText(importDoneText(s.Album.ImgCount));
    m_frm.repaint();
    s.ScrollReady = 1;
    s.AlbumShown = 1;
    m_frm.setScrollValue(0);
    // The save writes the count read; the viewer looks beside this record for images that
    // moved.
    s.ImgIdx = s.Album.ImgCount;
    s.openedRecordPath = joinNativePath(source.folder, source.recordName);
    // Replaces the whole list: a later save over this record skips the question about another
    // album only while the file still holds the album read here.
    s.shownAlbumFiles = {{s.openedRecordPath, read.album}};
    if (const QString note = read.recovery.summary(); !note.isEmpty() && m_note)
        m_note(note);
}

} // namespace vuk
