/*
 * Fills one album entry from a finished decode or returns the reason it cannot, and builds the
 * skip record for a name without text. Every check comes before the first write, so a refused file
 * leaves the entry as it was.
 */
#include "import/recordimage.h"

// Local
#include "core/displayname.h"
#include "core/joinpath.h"
#include "imaging/imagereasons.h"
#include "import/importreasons.h"

namespace vuk {

SkippedFile unnamableFile(const QByteArray &nativeName)
{
    return {escapedName(nativeName), nativeName, unnamableFileReason()};
}

QString recordImage(AlbumRec &album, int index, const QString &folder, const QString &name,
                    const ImageLoad &load)
{
    const QSize size = load.pixelSize;
    if (!load.ok() || !size.isValid())
        return load.error.isEmpty() ? unreadableImageReason() : load.error;
    // The decoders refuse such images already; the record's 16 bits must never wrap.
    if (QString tooLarge = pixelExtentProblem(size.width(), size.height()); !tooLarge.isEmpty())
        return tooLarge;
    // `index` is not checked here; the caller keeps it within the record.
    album.FileName[index] = name;
    album.ImgSize[index] = {int16_t(size.width()), int16_t(size.height())};
    album.FilePath[index] = joinPath(folder, name);
    return {};
}

} // namespace vuk
