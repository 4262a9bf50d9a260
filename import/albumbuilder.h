#pragma once

// Qt
#include <QList>
#include <QSize>
#include <QString>

// std
#include <functional>

// Local
#include "core/albumrec.h"
#include "imaging/imageload.h"
#include "imaging/thumbnailsheet.h"
#include "import/folderlisting.h"
#include "import/recordimage.h"

namespace vuk {

// What an import takes from a folder: the first `limit` entries of its listing, in list
// order, and the matching names that cannot be shown (they are reported, not imported).
struct ImportList
{
    QString folder; // as text, for the record and messages
    QList<FolderEntry> entries;
    QList<QByteArray> unnamable;
    QString error; // the folder could not be read

    bool ok() const { return error.isEmpty(); }
};

// `folder` is the folder's path as bytes, `folderText` the text that names it.
ImportList importList(const QByteArray &folder, const QString &folderText, int limit = ImportLimit);

struct BuildResult
{
    int imported = 0;
    QList<SkippedFile> skipped;
    QString error; // the folder could not be read: nothing was imported

    bool ok() const { return error.isEmpty(); }
};

// The folder import without windows: builds into `album` and `sheet` what the window
// import shows. Entries are decoded on worker threads (`jobs`, < 1 for one per core) and
// put into the album in list order. A file that cannot be read is skipped and the next one
// takes its index, so each skip leaves the album one image shorter. Only the entries that
// are filled are written; the caller clears the album and the sheet beforehand.
class AlbumBuilder
{
public:
    // Called before image `done` of `total` is taken, and once more with done == total.
    using Progress = std::function<void(int done, int total, const QString &name)>;
    using Skipped = std::function<void(const SkippedFile &)>;

    AlbumBuilder(AlbumRec &album, ThumbnailSheet &sheet);

    void setJobs(int jobs) { m_jobs = jobs; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    void setSkipped(Skipped skipped) { m_skipped = std::move(skipped); }

    // Reads the folder whose path is the bytes `folder` (which need not be UTF-8) and records
    // its files under `folderText`, which also names it in the error.
    BuildResult build(const QByteArray &folder, const QString &folderText);

private:
    AlbumRec &m_album;
    ThumbnailSheet &m_sheet;
    int m_jobs = 0;
    Progress m_progress;
    Skipped m_skipped;
};

} // namespace vuk
