#include "dialog/importjob.h"

#include "core/displayname.h"
#include "core/sengen.h"
#include "import/decodepipeline.h"
#include "import/importreasons.h"
#include "import/recordimage.h"
#include "window/albumview.h"
#include "window/cellgrid.h"
#include "window/clearalbum.h"
#include "window/mainfrm.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProgressBar>

#include <memory>

namespace vuk {

namespace {

// Waits for decode `index` while the window keeps painting. User input waits for the
// import's own yield, so it reaches the program at the same point of every image. When
// the program is ending the wait gives up at once.
void waitForDecode(DecodePipeline &pipeline, int index)
{
    if (pipeline.isReady(index))
        return;
    QEventLoop loop;
    QObject::connect(&pipeline, &DecodePipeline::resultReady, &loop, [&loop, index](int i) {
        if (i == index)
            loop.quit();
    });
    if (!pipeline.isReady(index))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

QString importProgressText(int i, int n)
{
    return QStringLiteral("( %1/%2取り込み済)").arg(i).arg(n);
}

ImportJob::ImportJob(Sengen &sengen, MainFrm &frm, AlbumView &view, ThumbnailSheet &sheet)
    : m_sengen(sengen), m_frm(frm), m_view(view), m_sheet(sheet),
      m_badFile([](const QString &, const QString &) { return BadFileChoice::Skip; })
{
}

ImportJob::~ImportJob() = default;

void ImportJob::run(const QString &folder, const QList<FolderEntry> &entries,
                    const QList<QByteArray> &unnamable)
{
    run(QFile::encodeName(folder), entries, unnamable);
}

void ImportJob::run(const QByteArray &nativeFolder, const QList<FolderEntry> &entries,
                    const QList<QByteArray> &unnamable)
{
    Sengen &s = m_sengen;
    if (m_frm.exitRequested())
        return;
    const std::optional<QString> recorded = decodePath(nativeFolder);
    if (!recorded) {
        if (m_unnamable)
            m_unnamable(unrecordableFolderMessage(shownPath(nativeFolder)), {});
        return;
    }
    s.CellNo = 0;
    ClearAlbum(s, m_frm, m_sheet);
    m_frm.applyAlbumLayout();
    if (!unnamable.isEmpty() && m_unnamable) {
        QStringList names;
        for (const QByteArray &raw : unnamable)
            names.append(unnamableFile(raw).name);
        m_unnamable(unnamableFilesMessage(), names);
    }

    // Beside the status text while the import runs; gone with the job, however it ends.
    auto progress = std::make_unique<QProgressBar>();
    progress->setMaximumWidth(160);
    progress->setTextVisible(false);
    m_frm.addStatusWidget(progress.get());

    AlbumBuilder builder(s.Album, m_sheet);
    builder.setJobs(m_jobs);
    builder.setLimit(s.MaxImages);
    builder.setProgress([this, &progress](int done, int total, const QString &) {
        m_frm.setStatusText(importProgressText(done, total));
        progress->setRange(0, total);
        progress->setValue(done);
        m_frm.repaint();
    });
    builder.setBadFile(
        [this](const SkippedFile &file) { return m_badFile(file.name, file.reason); });
    builder.setWait([this](DecodePipeline &pipeline, int index) {
        waitForDecode(pipeline, index);
        return !m_frm.exitRequested();
    });
    builder.setPlaced(
        [this](int index, const QImage &thumbnail) { return showPlaced(index, thumbnail); });
    builder.setCounted([this](int) { stepBand(); });
    const BuildResult built = builder.build(nativeFolder, *recorded, entries);
    if (!built.abandoned)
        finish(built);
}

// Album image `index` in cell `CellNo`, then one yield. `ImgIdx` counts the images shown.
bool ImportJob::showPlaced(int index, const QImage &thumbnail)
{
    Sengen &s = m_sengen;
    m_view.showImported(s.CellNo, int16_t(index), thumbnail);
    QCoreApplication::processEvents();
    m_frm.cells().redraw(s.CellNo);
    if (m_frm.exitRequested())
        return false;
    s.ImgIdx = int16_t(index + 1);
    return true;
}

// The next cell for the next image: after the tenth cell the lower row moves up and the
// scroll bar follows by a row.
void ImportJob::stepBand()
{
    Sengen &s = m_sengen;
    if (s.CellNo == 9) {
        m_view.ShiftBand();
        s.CellNo = 5;
        if (m_frm.scrollValue() < MainFrm::ScrMaximum)
            m_frm.setScrollValue(m_frm.scrollValue() + MainFrm::ScrRowStep);
    } else {
        ++s.CellNo;
    }
}

void ImportJob::finish(const BuildResult &built)
{
    Sengen &s = m_sengen;
    s.ScrollReady = 1;
    s.AlbumShown = 1;
    m_frm.setScrollValue(0);
    m_frm.repaint();
    m_frm.setStatusText(importDoneText(built.imported));
    // The completion text stays as it is; the images left out are told beside it.
    if (built.found > s.MaxImages)
        m_frm.setStatusNote(importLimitText(built.found, built.imported));
}

} // namespace vuk
