#include "import/albumbuilder.h"

// Local
#include "core/displayname.h"
#include "core/joinpath.h"
#include "import/decodepipeline.h"

// Qt
#include <QFile>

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

QString fillRecord(AlbumRec &album, int index, const QString &folder, const QString &name,
                   QSize pixelSize)
{
    if (pixelSize.width() > MaxPixelExtent || pixelSize.height() > MaxPixelExtent ||
        pixelSize.width() < 0 || pixelSize.height() < 0)
        return QStringLiteral("画像が大きすぎます（%1 × %2 画素。記録できるのは各辺 %3 画素まで）")
            .arg(pixelSize.width())
            .arg(pixelSize.height())
            .arg(MaxPixelExtent);
    album.FileName[index] = name;
    album.ImgSize[index] = {int16_t(pixelSize.width()), int16_t(pixelSize.height())};
    album.FilePath[index] = joinPath(folder, name);
    return {};
}

AlbumBuilder::AlbumBuilder(AlbumRec &album, ThumbnailSheet &sheet) : m_album(album), m_sheet(sheet)
{
}

BuildResult AlbumBuilder::build(const QString &folder)
{
    return build(QFile::encodeName(folder), folder);
}

BuildResult AlbumBuilder::build(const QByteArray &folder, const QString &folderText)
{
    BuildResult result;
    const ImportList list = importList(folder, folderText);
    if (!list.ok()) {
        result.error = list.error;
        return result;
    }
    const auto skip = [&](const QString &name, const QByteArray &nativeName,
                          const QString &reason) {
        result.skipped.append({name, nativeName, reason});
        if (m_skipped)
            m_skipped(result.skipped.last());
    };
    for (const QByteArray &bytes : list.unnamable)
        skip(escapedName(bytes), bytes,
             QStringLiteral("ファイル名を文字に直せないため取り込めません"));

    QList<QByteArray> paths;
    paths.reserve(list.entries.size());
    for (const FolderEntry &entry : list.entries)
        paths.append(joinNativePath(folder, entry.nativeName));
    DecodePipeline pipeline(paths, ThumbnailBox, m_jobs);

    const int total = int(list.entries.size());
    for (int i = 0; i < total; ++i) {
        const QString &name = list.entries[i].name;
        if (m_progress)
            m_progress(i, total, name);
        const ImageLoad load = pipeline.take(i);
        QString reason =
            load.ok() ? fillRecord(m_album, result.imported, folderText, name, load.pixelSize)
                      : load.error;
        if (!reason.isEmpty()) {
            skip(name, list.entries[i].nativeName, reason);
            continue;
        }
        m_sheet.putThumbnail(result.imported, load.image);
        m_album.ImgCount = int16_t(++result.imported);
    }
    m_album.ImgCount = int16_t(result.imported);
    if (m_progress)
        m_progress(total, total, QString());
    return result;
}

} // namespace vuk
