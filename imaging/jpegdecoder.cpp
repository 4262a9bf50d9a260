#include "imaging/jpegdecoder.h"

#include "imaging/imagereasons.h"
#include "imaging/jpegbands.h"
#include "imaging/jpegplan.h"
#include "imaging/jpegreader.h"
#include "imaging/jpegreasons.h"
#include "imaging/jpegscanmap.h"
#include "imaging/orientation.h"
#include "imaging/safefile.h"

#include <algorithm>
#include <limits>

namespace vuk {

namespace {

struct Decoded
{
    QImage image;
    QString error;
};

// Adobe's CMYK JPEGs, which is all of them in practice, hold inverted inks: a stored 255
// is no ink. Without colour management, red = (1 - cyan)(1 - black) and so on.
void cmykToRgbInPlace(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        auto *out = reinterpret_cast<QRgb *>(line);
        for (int x = 0; x < image.width(); ++x) {
            const uchar *p = line + 4 * x;
            const int k = p[3];
            out[x] = qRgb((p[0] * k + 127) / 255, (p[1] * k + 127) / 255, (p[2] * k + 127) / 255);
        }
    }
}

// What a decode reads: data in memory, or a file read in chunks of the reader's size.
struct Input
{
    QByteArrayView data;
    SafeFile *file = nullptr;
    QByteArrayView head{};              // the start of the input, with every header segment
    JpegBandHelpers *helpers = nullptr; // threads that may take bands of the decode

    ByteReader bytes(const JpegReader &reader) const
    {
        return file ? ByteReader(*file, 0, reader.chunkBytes()) : ByteReader(data);
    }
};

// The damage the marker scan finds on its own, refused as the decoder would refuse it;
// what it does not recognise is left to the decoder.
QString scanMapFailure(const JpegScanMap &map, const SafeFile *file)
{
    switch (map.verdict) {
    case JpegScanMap::Verdict::Truncated:
        return jpegFailureReason(JpegReader::Failure::Truncated, file, false);
    case JpegScanMap::Verdict::TooManyScans:
        return jpegFailureReason(JpegReader::Failure::TooManyScans, file, false);
    case JpegScanMap::Verdict::ReadError:
        return jpegFailureReason(JpegReader::Failure::ReadError, file, false);
    default:
        return {};
    }
}

// Decodes, at the scale the reader was set to, straight into the QImage's own buffer,
// with libjpeg held to `libjpegMemory`. A stream that keeps every coefficient until its
// last scan is walked first: its scans are counted before any is decoded, and with the
// thumbnail settings the AC scans of the components decoded 1 × 1, which use only their
// DC, are left out (in a 4:2:0 photo at 1/8 that is the luma's, most of the file).
Decoded decodeScaled(JpegReader &reader, const Input &input, qint64 libjpegMemory,
                     bool thumbnailSettings)
{
    reader.setMemoryLimit(libjpegMemory);
    if (reader.coefficientBytes() > 0) {
        ByteReader bytes = input.bytes(reader);
        const JpegScanMap map = mapJpegScans(bytes);
        if (QString error = scanMapFailure(map, input.file); !error.isEmpty())
            return {{}, error};
        if (thumbnailSettings)
            reader.leaveOut(map.acScansOf(reader.dcOnlyComponents()));
    }
    QImage image(reader.outputSize(), QImage::Format_RGB32);
    if (image.isNull())
        return {{}, noMemoryReason()};
    JpegReader::Failure failure = JpegReader::Failure::None;
    if (!decodeSharingBands(reader, {input.head, input.data, input.file}, image.bits(),
                            image.bytesPerLine(), thumbnailSettings ? input.helpers : nullptr,
                            failure))
        return {{}, jpegFailureReason(failure, input.file, false)};
    if (reader.isCmyk())
        cmykToRgbInPlace(image);
    return {std::move(image), {}};
}

// The embedded thumbnail is small and sits in the head, so it is decoded from memory.
QImage decodeThumbnail(const JpegPlan &plan)
{
    JpegReader reader(plan.thumbnail);
    if (!reader.readHeader() || !reader.setScale(plan.thumbnailDenominator, true))
        return {};
    Decoded d = decodeScaled(reader, {plan.thumbnail}, plan.thumbnailLibjpeg, true);
    return d.error.isEmpty() ? orientImage(std::move(d.image), plan.exif.orientation) : QImage();
}

ImageLoad failure(const QString &error)
{
    return {QImage(), QSize(), error};
}

// Both entry points: `head` is the start of the input that `reader` reads, long enough to
// hold the EXIF segment.
ImageLoad decode(JpegReader &reader, QByteArrayView head, const Input &input, const QSize &box,
                 const JpegDecodeOptions &options)
{
    const JpegPlan plan =
        planJpegDecode(reader, {head, box, options.purpose, options.maxMemory}, input.file);
    if (!plan.error.isEmpty())
        return failure(plan.error);
    if (!plan.thumbnail.isEmpty()) {
        QImage thumb = decodeThumbnail(plan);
        if (!thumb.isNull())
            return {std::move(thumb), plan.oriented, {}};
    }
    Decoded d = decodeScaled(reader, input, plan.libjpeg, plan.thumbnailSettings);
    if (!d.error.isEmpty())
        return failure(d.error);
    return {orientImage(std::move(d.image), plan.exif.orientation), plan.oriented, {}};
}

QString emptyFile()
{
    return QStringLiteral("ファイルが空です");
}

// The start of the file, where EXIF puts its segment; empty with `error` set when
// unreadable.
QByteArray readHead(SafeFile &file, QString &error)
{
    QByteArray head(qsizetype(std::min<qint64>(file.size(), JpegHeadBytes)), Qt::Uninitialized);
    if (!file.readAt(0, head.data(), head.size())) {
        error = file.error();
        return {};
    }
    return head;
}

} // namespace

ImageLoad decodeJpeg(const QByteArray &data, const QSize &box, const JpegDecodeOptions &options)
{
    if (data.isEmpty())
        return failure(emptyFile());
    JpegReader reader(data);
    reader.setBlocks(options.resources.blocks);
    return decode(reader, data, {data, nullptr, data, options.resources.helpers}, box, options);
}

ImageLoad decodeJpeg(SafeFile &file, const QSize &box, const JpegDecodeOptions &options)
{
    if (file.size() == 0)
        return failure(emptyFile());
    QString error;
    const QByteArray head = readHead(file, error);
    if (head.isEmpty())
        return failure(error);
    JpegReader reader(file, options.chunkBytes);
    reader.setBlocks(options.resources.blocks);
    return decode(reader, head, {{}, &file, head, options.resources.helpers}, box, options);
}

qint64 jpegDecodeMemory(SafeFile &file, const QSize &box, const JpegDecodeOptions &options,
                        qint64 *blockBytes)
{
    QString error;
    const QByteArray head = file.size() > 0 ? readHead(file, error) : QByteArray();
    if (head.isEmpty())
        return 0;
    // Read as the decode reads, so that libjpeg's share of the plan is the decode's.
    JpegReader reader(file, options.chunkBytes);
    const JpegPlan plan = planJpegDecode(
        reader, {head, box, options.purpose, std::numeric_limits<qint64>::max()}, &file);
    if (blockBytes)
        *blockBytes = plan.error.isEmpty() ? reader.coefficientBytes() : 0;
    return plan.error.isEmpty() ? plan.memory : 0;
}

} // namespace vuk
