/*
 * Runs a folder import on the window's thread: it clears the album, starts decoding the files in a
 * pipeline, then takes the results in listing order. Each good image gets its record, thumbnail,
 * captions and count before the next is looked at; a bad one is put to the m_badFile callback,
 * which skips it or stops the import. The program can be asked to end during any wait or yield, so
 * run checks for that after each and then returns without finish.
 */
#include "import/ui/importjob.h"

#include "core/joinpath.h"
#include "core/sengen.h"
#include "import/albumbuilder.h"
#include "import/decodepipeline.h"
#include "import/ui/makethumbnail.h"
#include "window/albumview.h"
#include "window/mainbas.h"
#include "window/mainfrm.h"
#include "window/mainpictures.h"

#include <QEventLoop>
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
        // Asked again after connecting: a result that became ready between the first check and the
        // connection would have sent its signal unheard, and the loop would wait for it in vain.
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

// The default bad-file handler skips, so run can call m_badFile without testing it; m_unnamable
// has no default and is tested first.
ImportJob::ImportJob(Sengen &sengen, MainFrm &frm, AlbumView &view, MainPictures &pictures)
    : m_sengen(sengen), m_frm(frm), m_view(view), m_pictures(pictures),
      m_badFile([](const QString &, const QString &) { return BadFileChoice::Skip; })
{
}

ImportJob::~ImportJob() = default;

void ImportJob::run(const QString &folder, const QList<FolderEntry> &entries,
                    const QList<QByteArray> &unnamable)
{
    Sengen &s = m_sengen;
    // Comes before anything is cleared, so a program already ending keeps its album untouched.
    if (m_frm.exitRequested())
        return;
    const int n = std::min<int>(entries.size(), s.MaxImages);
    s.CellNo = 0;
    ClearAlbum(s, m_frm, m_pictures.SPic);
    m_frm.applyAlbumLayout();
    if (!unnamable.isEmpty() && m_unnamable) {
        QStringList names;
        for (const QByteArray &raw : unnamable)
            names.append(QString::fromUtf8(raw));
        m_unnamable(names);
    }

    QList<QByteArray> paths;
    paths.reserve(n);
    // One path per entry in the same order, so index `e` names the same file in `entries` and in
    // the pipeline.
    for (int e = 0; e < n; ++e)
        paths.append(joinNativePath(folder, entries.at(e).nativeName));
    DecodePipeline pipeline(paths, ThumbnailBox, m_jobs);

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
    // With three files of which the second fails, `e` ends at 3 and ImgIdx at 2, the third file
    // filling album entry 1.
    for (s.ImgIdx = 0; e < n; ++e) {
        m_frm.setStatusText(importProgressText(e, n));
        progress->setValue(e);
        m_frm.repaint();
        imgEdt.ClearImage();
        const ImageLoad decoded = waitForDecode(pipeline, e);
        if (m_frm.exitRequested())
            return;
        const QString &name = entries.at(e).name;
        QString failure = decoded.ok() ? QString() : decoded.error;
        if (failure.isEmpty())
            failure = fillRecord(s.Album, s.ImgIdx, folder, name, decoded.pixelSize);
        if (!failure.isEmpty()) {
            if (m_badFile(name, failure) == BadFileChoice::Stop) {
                // The break bypasses the loop's own increment; counting the refused file here
                // makes a stop at `e` = 4 report 5 files processed.
                ++e;
                break;
            }
            continue;
        }
        imgEdt.setLoaded(decoded);
        MakeThumbnail(s, m_frm, m_view, m_pictures);
        // MakeThumbnail yields to the event loop, where an exit may have been requested. ImgCount
        // is raised further down, so it does not yet count this image.
        if (m_frm.exitRequested())
            return;
        m_frm.setCellCaptions(s.CellNo, name,
                              sizeCaption(s.Album.ImgSize[s.ImgIdx][0],
                                          s.Album.ImgSize[s.ImgIdx][1], SizeMark::Times));
        s.Album.ImgCount = static_cast<int16_t>(s.ImgIdx + 1);
        // Images 0 to 9 fill cells 0 to 9. After cell 9 the band shifts and filling resumes at
        // cell 5, so image 10 lands in cell 5 and image 14 in cell 9, which shifts again.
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
    // The loop sets the count per image taken; this also covers an import that took none.
    s.Album.ImgCount = static_cast<int16_t>(imported);
}

} // namespace vuk
