/*
 * Turns the file at a path into a finished picture: it opens the file, picks a decoder by the
 * first bytes, and fits and resamples what comes back. The public functions differ only in the
 * purpose, limits, screen profile, resources and callback they hand to one shared routine. A BMP
 * is read whole or streamed, depending on the limits, while a JPEG is decoded straight from the
 * open file. Failures travel as a reason in the result, with no picture beside it.
 */
#include "imaging/imageload.h"

#include "imaging/bmpcolour.h"
#include "imaging/bmpdecoder.h"
#include "imaging/bmpheader.h"
#include "imaging/bmpstream.h"
#include "imaging/imagefit.h"
#include "imaging/imagereasons.h"
#include "imaging/jpegdecoder.h"
#include "imaging/safefile.h"

#include <algorithm>

namespace vuk {

namespace {

ImageLoad failure(const QString &reason)
{
    return {QImage(), QSize(), reason};
}

ImageLoad loadBmp(SafeFile &file, const QByteArray &head, const QSize &box,
                  const LoadLimits &limits, const QByteArray &screenProfile)
{
    BmpHeader header;
    const QString broken = parseBmpHeader(head, file.size(), header);
    if (!broken.isEmpty())
        return failure(broken);
    // A palette holds every colour of the picture: it alone is converted.
    const ColourTransform colour =
        ColourTransform::make(bmpColourProfile(header, file), ColourInput::Rgb, screenProfile);
    const ColourTransform none;
    // The palette is converted inside `header`, which both decoders receive, so the rows of a
    // paletted picture get the transform that converts nothing; otherwise its colours would be
    // converted twice.
    const bool paletted = !header.palette.isEmpty();
    if (paletted)
        colour.applyRow(reinterpret_cast<uchar *>(header.palette.data()),
                        int(header.palette.size()));
    const ColourTransform &rows = paletted ? none : colour;
    // Widened before multiplying, as the product can exceed an int: 8192 x 8192 x 4 is
    // 268,435,456, exactly the default limit, and still decodes whole.
    const qint64 decodedBytes = qint64(header.width) * header.height * 4;
    if (decodedBytes <= limits.maxDecodedBytes && file.size() <= limits.maxFileBytes) {
        const QByteArray data = file.readAll(limits.maxFileBytes);
        if (data.isEmpty())
            return failure(file.error());
        return decodeBmp(data, header, rows);
    }
    if (box.isEmpty())
        return failure(QStringLiteral("画像が大きすぎて原寸では開けません (%1 × %2)")
                           .arg(header.width)
                           .arg(header.height));
    return streamBmp(file, header, box, rows);
}

ImageLoad loadFor(const QByteArray &path, const QSize &box, const LoadLimits &limits,
                  LoadPurpose purpose, const QByteArray &screenProfile = {},
                  const LoadResources &resources = {}, const std::function<QSize()> &decoded = {})
{
    SafeFile file;
    if (!file.open(path))
        return failure(file.error());
    if (file.size() == 0)
        return failure(QStringLiteral("空のファイルです"));

    // A file shorter than the largest BMP header gives a shorter head, so the read never asks for
    // bytes past the end.
    QByteArray head(qsizetype(std::min<qint64>(file.size(), BmpHeaderMaxBytes)), Qt::Uninitialized);
    if (!file.readAt(0, head.data(), head.size()))
        return failure(file.error());

    // The content decides the format; the name's extension plays no part.
    ImageLoad load;
    if (head.startsWith("BM")) {
        load = loadBmp(file, head, box, limits, screenProfile);
    } else if (head.startsWith("\xff\xd8\xff")) {
        // Streamed from the file: a decode holds its output and a chunk, not the file.
        load = decodeJpeg(file, box,
                          {purpose, JpegChunkBytes, limits.maxMemory, screenProfile, resources});
    } else {
        return failure(QStringLiteral("BMP でも JPEG でもありません"));
    }
    // Built anew, so that pixels or a size a decoder left beside its error do not reach the
    // caller.
    if (!load.error.isEmpty())
        return failure(load.error);
    if (load.image.isNull())
        return failure(unreadableImageReason());
    QSize fitBox = box;
    // An empty answer keeps `box`. Otherwise each side takes the smaller value: 1900 x 1100 within
    // 1920 x 1080 gives 1900 x 1080.
    if (decoded && !box.isEmpty()) {
        const QSize later = decoded();
        if (!later.isEmpty())
            fitBox = later.boundedTo(box);
    }
    // Fit the whole image's size, not the decoded one: a reduced decode rounds its
    // edges up, which would bend the proportions by a pixel.
    const QSize target = box.isEmpty() ? load.image.size() : fitSize(load.pixelSize, fitBox);
    // Needed even at an unchanged size, since it also flattens alpha and settles the format.
    load.image = resampleImage(load.image, target);
    return load;
}

} // namespace

ImageLoad loadImage(const QByteArray &path, const QSize &box)
{
    return loadFor(path, box, LoadLimits(), LoadPurpose::Thumbnail);
}

ImageLoad loadImage(const QByteArray &path, const QSize &box, const LoadLimits &limits,
                    const LoadResources &resources)
{
    return loadFor(path, box, limits, LoadPurpose::Thumbnail, {}, resources);
}

ImageLoad loadImageForDisplay(const QByteArray &path, const QSize &box,
                              const QByteArray &screenProfile,
                              const std::function<QSize()> &decoded)
{
    return loadFor(path, box, LoadLimits(), LoadPurpose::Display, screenProfile, {}, decoded);
}

} // namespace vuk
