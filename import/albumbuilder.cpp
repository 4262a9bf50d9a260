/*
 * Turns a folder's listing into album records and sheet thumbnails. One build lists the folder and
 * reports the unnamable names, then hands the entries to the other, whose loop takes the decodes
 * in list order. There recordImage runs first, since its reason decides whether the image gets a
 * slot; the sheet and ImgCount follow only on success.
 */
#include "import/albumbuilder.h"

// Local
#include "import/decodepipeline.h"

// std
#include <algorithm>

namespace vuk {

ImportList importList(const QByteArray &folder, const QString &folderText, int limit)
{
    FolderListing listing = listFolder(folder, folderText, QString::fromLatin1(ImportPatterns));
    ImportList list{folderText, std::move(listing.entries), 0, std::move(listing.unnamable),
                    std::move(listing.error)};
    // Counted before the cut: 130 entries with a limit of 100 give found = 130 and leave 100.
    list.found = int(list.entries.size());
    if (list.entries.size() > limit)
        list.entries.resize(limit);
    return list;
}

AlbumBuilder::AlbumBuilder(AlbumRec &album, ThumbnailSheet &sheet) : m_album(album), m_sheet(sheet)
{
}

AlbumBuilder::~AlbumBuilder() = default;

void AlbumBuilder::skip(BuildResult &result, SkippedFile file)
{
    result.skipped.append(std::move(file));
    if (m_skipped)
        m_skipped(result.skipped.last());
}

BuildResult AlbumBuilder::build(const QByteArray &folder, const QString &folderText)
{
    const ImportList list = importList(folder, folderText, m_limit);
    if (!list.ok()) {
        BuildResult result;
        result.error = list.error;
        return result;
    }
    QList<SkippedFile> unnamable;
    for (const QByteArray &bytes : list.unnamable) {
        unnamable.append(unnamableFile(bytes));
        if (m_skipped)
            m_skipped(unnamable.last());
    }
    BuildResult result = build(folder, folderText, list.entries);
    // The other build saw only the entries left after the cut, so the full count replaces its own.
    result.found = list.found;
    result.skipped = unnamable + result.skipped;
    return result;
}

BuildResult AlbumBuilder::build(const QByteArray &folder, const QString &folderText,
                                const QList<FolderEntry> &entries)
{
    BuildResult result;
    result.found = int(entries.size());
    const int total = std::min<int>(int(entries.size()), m_limit);
    // Destroying the old pipeline joins its workers, so they end before new ones start.
    m_pipeline.reset();
    m_pipeline =
        std::make_unique<DecodePipeline>(nativePaths(folder, entries, total), ThumbnailBox, m_jobs);
    DecodePipeline &pipeline = *m_pipeline;

    for (int i = 0; i < total; ++i) {
        const FolderEntry &entry = entries[i];
        if (m_progress)
            m_progress(i, total, entry.name);
        if (m_wait && !m_wait(pipeline, i)) {
            result.abandoned = true;
            break;
        }
        const ImageLoad load = pipeline.take(i);
        // Counts skipped files too, but not an entry whose wait ended the import.
        result.processed = i + 1;
        QString reason = recordImage(m_album, result.imported, folderText, entry.name, load);
        if (!reason.isEmpty()) {
            skip(result, {entry.name, entry.nativeName, std::move(reason)});
            if (m_badFile && m_badFile(result.skipped.last()) == BadFileChoice::Stop)
                break;
            continue;
        }
        // Falls behind i after a skip: if entry 1 of 0, 1, 2 is bad, entry 2 gets index 1.
        const int index = result.imported;
        m_sheet.putThumbnail(index, load.image);
        if (m_placed && !m_placed(index, load.image)) {
            result.abandoned = true;
            break;
        }
        m_album.ImgCount = int16_t(++result.imported);
        if (m_counted)
            m_counted(index);
    }
    pipeline.cancel();
    // Also covers an import that placed nothing, where the loop never wrote the count.
    m_album.ImgCount = int16_t(result.imported);
    if (!result.abandoned && m_progress)
        m_progress(result.processed, total, QString());
    return result;
}

} // namespace vuk
