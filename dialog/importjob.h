#pragma once

#include "import/albumbuilder.h"
#include "import/folderlisting.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vuk {

class AlbumView;
class MainFrm;
class ThumbnailSheet;
struct Sengen;

// The folder import into the main window: the job of the dialog's OK command in import
// mode. The album builder's loop imports the images (decoded on worker threads, a bounded
// window ahead, taken in list order) into the record and the sheet; the window shows each
// one as it is placed: its progress text, its thumbnail and captions in the cell, the band
// shift and one yield. GUI thread only.
class ImportJob
{
public:
    // What the user chose when a file could not be imported.
    using BadFileChoice = AlbumBuilder::BadFileChoice;
    // Asked with the failing entry's name and the reason; the default skips.
    using BadFile = std::function<BadFileChoice(const QString &name, const QString &reason)>;

    ImportJob(Sengen &sengen, MainFrm &frm, AlbumView &view, ThumbnailSheet &sheet);
    ~ImportJob();

    void setBadFileHandler(BadFile handler) { m_badFile = std::move(handler); }
    // Told, before the first image, of what cannot be recorded: the matching names that no
    // encoding gives back exactly (`names`, each escaped as unnamableFile names it, below
    // `message`), or a folder whose path has no text (`message` alone; nothing is
    // imported). By default nothing is said.
    using Unnamable = std::function<void(const QString &message, const QStringList &names)>;
    void setUnnamableHandler(Unnamable handler) { m_unnamable = std::move(handler); }
    // Worker threads for decoding; < 1 for one per core.
    void setJobs(int jobs) { m_jobs = jobs; }

    // Imports the first `MaxImages` entries of `entries`, the dialog's file list of the
    // folder whose path is the bytes `folder`. The record names the folder by its decoded
    // text (decodePath); a folder without one is not imported at all, and the unnamable
    // handler says why. A file that fails is skipped or ends the import, as the handler
    // says; the album then holds the images imported so far, and the record, the sheet and
    // the cells agree. Where the folder held more than `MaxImages`, the status bar's note
    // says how many it held.
    void run(const QByteArray &folder, const QList<FolderEntry> &entries,
             const QList<QByteArray> &unnamable = {});
    // The same for a folder given as text.
    void run(const QString &folder, const QList<FolderEntry> &entries,
             const QList<QByteArray> &unnamable = {});

private:
    bool showPlaced(int index, const QImage &thumbnail);
    void stepBand();
    void finish(const BuildResult &built);

    Sengen &m_sengen;
    MainFrm &m_frm;
    AlbumView &m_view;
    ThumbnailSheet &m_sheet;
    BadFile m_badFile;
    Unnamable m_unnamable;
    int m_jobs = 0;
};

// The progress text shown before image i of n: "( 3/20取り込み済)".
QString importProgressText(int i, int n);

} // namespace vuk
