/*
 * Fills an album and its thumbnail sheet from the images of a folder. build() lists the folder,
 * hands the paths to a decode pipeline, then takes the results in list order, recording each
 * picture and drawing its thumbnail. Files that fail are collected with their reasons and do not
 * stop the import; only a failed listing does, and it leaves the album untouched.
 */
#include "import/albumbuilder.h"

// Local
#include "import/decodepipeline.h"

namespace vuk {

ImportList importList(const QByteArray &folder, const QString &folderText, int limit)
{
    FolderListing listing = listFolder(folder, folderText, QString::fromLatin1(ImportPatterns));
    ImportList list{folderText, std::move(listing.entries), std::move(listing.unnamable),
                    std::move(listing.error)};
    if (list.entries.size() > limit)
        list.entries.resize(limit);
    return list;
}

AlbumBuilder::AlbumBuilder(AlbumRec &album, ThumbnailSheet &sheet) : m_album(album), m_sheet(sheet)
{
}

BuildResult AlbumBuilder::build(const QByteArray &folder, const QString &folderText)
{
    BuildResult result;
    const ImportList list = importList(folder, folderText);
    if (!list.ok()) {
        result.error = list.error;
        return result;
    }
    const auto skip = [&](SkippedFile file) {
        result.skipped.append(std::move(file));
        // `file` has been moved from by now, so the callback gets the stored record.
        if (m_skipped)
            m_skipped(result.skipped.last());
    };
    for (const QByteArray &bytes : list.unnamable)
        skip(unnamableFile(bytes));

    // The paths keep the order of `list.entries`, so take(i) below belongs to entry `i`.
    DecodePipeline pipeline(nativePaths(folder, list.entries, list.entries.size()), ThumbnailBox,
                            m_jobs);

    const int total = int(list.entries.size());
    for (int i = 0; i < total; ++i) {
        const QString &name = list.entries[i].name;
        if (m_progress)
            m_progress(i, total, name);
        const ImageLoad load = pipeline.take(i);
        // An empty reason means the picture was recorded. The slot is `result.imported`, not `i`,
        // so a skipped file leaves no gap: if the second of three files fails, the third goes into
        // slot 1.
        QString reason = recordImage(m_album, result.imported, folderText, name, load);
        if (!reason.isEmpty()) {
            skip({name, list.entries[i].nativeName, std::move(reason)});
            continue;
        }
        m_sheet.putThumbnail(result.imported, load.image);
        m_album.ImgCount = int16_t(++result.imported);
    }
    // Also sets the count to 0 when no file could be imported, a case the loop never reaches.
    m_album.ImgCount = int16_t(result.imported);
    if (m_progress)
        m_progress(total, total, QString());
    return result;
}

} // namespace vuk
