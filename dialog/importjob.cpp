#include "dialog/importjob.h"

#include "core/displayname.h"
#include "core/sengen.h"
#include "dialog/makethumbnail.h"
#include "import/decodepipeline.h"
#include "import/importreasons.h"
#include "import/recordimage.h"
#include "window/albumview.h"
#include "window/mainbas.h"
#include "window/mainfrm.h"
#include "window/mainpictures.h"

#include <QEventLoop>
#include <QFile>
#include <QProgressBar>

#include <algorithm>
#include <memory>

namespace vuk {

namespace {

// Waits for decode `index` while the window keeps painting. User input waits for the
// import's own yield, so it reaches the program at the same point of every image. When
// the program is ending the wait gives up at once, with an empty result.
ImageLoad waitForDecode(DecodePipeline &pipeline, int index)
{
    if (!pipeline.isReady(index)) {
        QEventLoop loop;
        QObject::connect(&pipeline, &DecodePipeline::resultReady, &loop, [&loop, index](int i) {
            if (i == index)
                loop.quit();
        });
        if (!pipeline.isReady(index))
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!pipeline.isReady(index))
            return {};
    }
    return pipeline.take(index);
}

} // namespace

QString importProgressText(int i, int n)
{
    return QStringLiteral("( %1/%2取り込み済)").arg(i).arg(n);
}

ImportJob::ImportJob(Sengen &sengen, MainFrm &frm, AlbumView &view, MainPictures &pictures)
    : m_sengen(sengen), m_frm(frm), m_view(view), m_pictures(pictures),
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
    const QString &folder = *recorded;
    const int n = std::min<int>(entries.size(), s.MaxImages);
    s.CellNo = 0;
    ClearAlbum(s, m_frm, m_pictures.SPic);
    // An import makes an album of its own: it was not opened from files.
    s.openedRecordPath.clear();
    m_frm.applyAlbumLayout();
    if (!unnamable.isEmpty() && m_unnamable) {
        QStringList names;
        for (const QByteArray &raw : unnamable)
            names.append(unnamableFile(raw).name);
        m_unnamable(unnamableFilesMessage(), names);
    }

    DecodePipeline pipeline(nativePaths(nativeFolder, entries, n), ThumbnailBox, m_jobs);

    // Beside the status text while the import runs; gone with the job, however it ends.
    auto progress = std::make_unique<QProgressBar>();
    progress->setRange(0, n);
    progress->setMaximumWidth(160);
    progress->setTextVisible(false);
    m_frm.addStatusWidget(progress.get());

    ImgEdit &imgEdt = m_pictures.ImgEdt;
    // `ImgIdx` counts the images taken into the album: a file that is skipped leaves its
    // place to the next one.
    int e = 0;
    for (s.ImgIdx = 0; e < n; ++e) {
        m_frm.setStatusText(importProgressText(e, n));
        progress->setValue(e);
        m_frm.repaint();
        imgEdt.ClearImage();
        const ImageLoad decoded = waitForDecode(pipeline, e);
        if (m_frm.exitRequested())
            return;
        const QString &name = entries.at(e).name;
        const QString failure = recordImage(s.Album, s.ImgIdx, folder, name, decoded);
        if (!failure.isEmpty()) {
            if (m_badFile(name, failure) == BadFileChoice::Stop) {
                ++e;
                break;
            }
            continue;
        }
        imgEdt.setLoaded(decoded);
        MakeThumbnail(s, m_frm, m_view, m_pictures, name,
                      sizeCaption(s.Album.ImgSize[s.ImgIdx][0], s.Album.ImgSize[s.ImgIdx][1],
                                  SizeMark::Times));
        if (m_frm.exitRequested())
            return;
        s.Album.ImgCount = static_cast<int16_t>(s.ImgIdx + 1);
        if (s.CellNo == 9) {
            m_view.ShiftBand();
            s.CellNo = 5;
            if (m_frm.scrollValue() < MainFrm::ScrMaximum)
                m_frm.setScrollValue(m_frm.scrollValue() + MainFrm::ScrRowStep);
        } else {
            ++s.CellNo;
        }
        ++s.ImgIdx;
    }
    pipeline.cancel();
    finish(e, n, s.ImgIdx);
}

void ImportJob::finish(int processed, int n, int imported)
{
    Sengen &s = m_sengen;
    m_frm.setStatusText(importProgressText(processed, n));
    m_frm.repaint();
    s.ScrollReady = 1;
    s.AlbumShown = 1;
    m_frm.setScrollValue(0);
    m_frm.repaint();
    m_frm.setStatusText(importDoneText(imported));
    s.Album.ImgCount = static_cast<int16_t>(imported);
}

} // namespace vuk
