#pragma once

// Qt
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// std
#include <functional>
#include <memory>

// Local
#include "core/albumrec.h"
#include "imaging/imageload.h"
#include "imaging/thumbnailsheet.h"
#include "import/folderlisting.h"
#include "import/recordimage.h"

namespace vuk {

class DecodePipeline;

// What an import takes from a folder: the first `limit` entries of its listing, in list
// order, and the matching names that cannot be shown (they are reported, not imported).
struct ImportList
{
    QString folder; // as text, for the record and messages
    QList<FolderEntry> entries;
    int found = 0; // the entries of the listing, the limit aside
    QList<QByteArray> unnamable;
    QString error; // the folder could not be read

    bool ok() const { return error.isEmpty(); }
};

// `folder` is the folder's path as bytes, `folderText` the text that names it.
ImportList importList(const QByteArray &folder, const QString &folderText, int limit = ImportLimit);

struct BuildResult
{
    int imported = 0;
    // The entries of the folder's listing, the limit aside: more than the limit takes when
    // the folder holds more images than an album.
    int found = 0;
    // The entries looked at: all that the limit takes, unless the import ended early.
    int processed = 0;
    QList<SkippedFile> skipped;
    QString error; // the folder could not be read: nothing was imported
    // A hook ended the import at once (the program is ending): no end was reported.
    bool abandoned = false;

    bool ok() const { return error.isEmpty(); }
};

// The folder import, the one loop of the window's import and of vukalbum make: it builds
// into `album` and `sheet` the first `limit` entries of a folder's listing. Entries are
// decoded on worker threads (`jobs`, < 1 for one per core) and put into the album in list
// order, each recorded (recordImage), its thumbnail put into the sheet's slot of its album
// index and counted in `ImgCount`. A file that cannot be read is skipped, or ends the
// import where the bad-file question says so; the next one takes its index, so each skip
// leaves the album one image shorter. Only the entries that are filled are written; the
// caller clears the album and the sheet beforehand.
//
// The front ends hook in: the progress before each image and at the end, the wait for the
// next decode (the window keeps painting meanwhile), the question on a bad file, and each
// image placed and then counted. Runs on the caller's thread; the hooks are called there.
class AlbumBuilder
{
public:
    enum class BadFileChoice
    {
        Skip,
        Stop
    };
    // Called before image `done` of `total` is taken, and once more at the end with the
    // entries looked at.
    using Progress = std::function<void(int done, int total, const QString &name)>;
    // Told of every file left out, and why.
    using Skipped = std::function<void(const SkippedFile &)>;
    // Asked about a file that cannot be imported; by default it is skipped.
    using BadFile = std::function<BadFileChoice(const SkippedFile &)>;
    // Waits until decode `index` of `pipeline` is ready; false ends the import at once. By
    // default the loop blocks until the decode is done.
    using Wait = std::function<bool(DecodePipeline &pipeline, int index)>;
    // Told of album image `index` once its record entry and its slot of the sheet hold it,
    // with its thumbnail, before it is counted; false ends the import at once, the image
    // not counted.
    using Placed = std::function<bool(int index, const QImage &thumbnail)>;
    // Told once `ImgCount` counts album image `index` too.
    using Counted = std::function<void(int index)>;

    AlbumBuilder(AlbumRec &album, ThumbnailSheet &sheet);
    ~AlbumBuilder();

    void setJobs(int jobs) { m_jobs = jobs; }
    void setLimit(int limit) { m_limit = limit; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    void setSkipped(Skipped skipped) { m_skipped = std::move(skipped); }
    void setBadFile(BadFile badFile) { m_badFile = std::move(badFile); }
    void setWait(Wait wait) { m_wait = std::move(wait); }
    void setPlaced(Placed placed) { m_placed = std::move(placed); }
    void setCounted(Counted counted) { m_counted = std::move(counted); }

    // Reads the folder whose path is the bytes `folder` (which need not be UTF-8) and records
    // its files under `folderText`, which also names it in the error. The names it cannot
    // show are skipped before the first image.
    BuildResult build(const QByteArray &folder, const QString &folderText);
    // Imports `entries`, a listing of the folder `folder`, recorded under `folderText`.
    BuildResult build(const QByteArray &folder, const QString &folderText,
                      const QList<FolderEntry> &entries);

private:
    void skip(BuildResult &result, SkippedFile file);

    AlbumRec &m_album;
    ThumbnailSheet &m_sheet;
    int m_jobs = 0;
    int m_limit = ImportLimit;
    Progress m_progress;
    Skipped m_skipped;
    BadFile m_badFile;
    Wait m_wait;
    Placed m_placed;
    Counted m_counted;
    // Kept until the builder goes or builds again: decodes still running when an import
    // ends early are waited for after the caller's own end of the import.
    std::unique_ptr<DecodePipeline> m_pipeline;
};

} // namespace vuk
