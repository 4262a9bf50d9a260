#include "imaging/jpegdecoder.h"

#include "imaging/exif.h"
#include "imaging/imagefit.h"
#include "imaging/jpegreader.h"
#include "imaging/jpegsegments.h"
#include "imaging/orientation.h"
#include "imaging/safefile.h"

#include <algorithm>
#include <array>

namespace vuk {

namespace {

// Largest buffer one decode may fill (Qt 6.4 reads 128 MB by default; we say ours).
constexpr qint64 MaxDecodeBytes = qint64(256) << 20;
// A progressive stream keeps every DCT coefficient until the last scan; a tiny file may
// claim a frame whose coefficients alone would take gigabytes. libjpeg allocates each
// component's coefficients in one piece: below this, no allocation of a decode passes
// 512 MB. It holds a 4:2:0 frame of about 150 megapixels (3 bytes a pixel), 4:4:4 of 75.
constexpr qint64 MaxCoefficientBytes = qint64(448) << 20;
// The header of a JPEG is read a little at a time when only its size is wanted.
constexpr qsizetype ProbeChunkBytes = qsizetype(16) << 10;

// Only the power-of-two reductions: libjpeg-turbo has SIMD code for those inverse DCTs,
// and the caller's filter does the rest of the reduction better than 7/8 or 3/8 would.
constexpr std::array<int, 4> Denominators = {8, 4, 2, 1};

struct Decoded
{
    QImage image;
    QString error;
};

QSize scaled(const QSize &size, int denominator)
{
    return QSize((size.width() + denominator - 1) / denominator,
                 (size.height() + denominator - 1) / denominator);
}

// The largest reduction whose output still holds `need` both ways, else full size.
int chooseDenominator(const QSize &stored, const QSize &need)
{
    for (const int d : Denominators) {
        const QSize out = scaled(stored, d);
        if (out.width() >= need.width() && out.height() >= need.height())
            return d;
    }
    return 1;
}

// What the decode must keep, in stored orientation. A thumbnail keeps twice the fit, so
// that the final resample still has a factor of two to average over; a picture for
// display keeps the fit itself, which is as sharp as the screen shows it.
QSize neededSize(const QSize &oriented, const QSize &box, int orientation, LoadPurpose purpose)
{
    const QSize fit = fitSize(oriented, box);
    return orientedSize(purpose == LoadPurpose::Thumbnail ? fit * 2 : fit, orientation);
}

int denominatorFor(const QSize &stored, const QSize &box, int orientation,
                   LoadPurpose purpose = LoadPurpose::Thumbnail)
{
    if (box.isEmpty())
        return 1;
    return chooseDenominator(
        stored, neededSize(orientedSize(stored, orientation), box, orientation, purpose));
}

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

QString noMemory()
{
    return QStringLiteral("画像を展開するメモリーが足りません");
}

QString readFailure(const JpegReader &reader, const SafeFile *file, const QString &otherwise)
{
    switch (reader.failure()) {
    case JpegReader::Failure::ReadError:
        return file ? file->error() : otherwise;
    case JpegReader::Failure::NoMemory:
        return noMemory();
    default:
        return otherwise;
    }
}

QString decodeFailure(const JpegReader &reader, const SafeFile *file)
{
    switch (reader.failure()) {
    case JpegReader::Failure::Truncated:
        return QStringLiteral("JPEG ファイルが途中で切れています");
    case JpegReader::Failure::TooManyScans:
        return QStringLiteral("JPEG ファイルのスキャンが多すぎて読み込めません");
    default:
        return readFailure(reader, file, QStringLiteral("JPEG ファイルのデータが壊れています"));
    }
}

// What the header lets a decode to `out` allocate, checked before anything is: the frame
// size comes from the file and may be a lie.
QString overBudget(const JpegReader &reader, const QSize &out)
{
    const QSize size = reader.storedSize();
    if (reader.coefficientBytes() > MaxCoefficientBytes)
        return QStringLiteral("プログレッシブ JPEG が大きすぎて読み込めません（%1 × %2 ピクセル）")
            .arg(size.width())
            .arg(size.height());
    if (qint64(out.width()) * out.height() * 4 > MaxDecodeBytes)
        return QStringLiteral("画像が大きすぎて読み込めません（%1 × %2 ピクセル）")
            .arg(size.width())
            .arg(size.height());
    return {};
}

// Decodes straight into the QImage's own buffer.
Decoded decodeScaled(JpegReader &reader, const SafeFile *file, int denominator, bool fast)
{
    if (!reader.setScale(denominator, fast))
        return {{}, decodeFailure(reader, file)};
    const QSize out = reader.outputSize();
    if (QString error = overBudget(reader, out); !error.isEmpty())
        return {{}, error};
    QImage image(out, QImage::Format_RGB32);
    if (image.isNull())
        return {{}, noMemory()};
    if (!reader.decode(image.bits(), image.bytesPerLine()))
        return {{}, decodeFailure(reader, file)};
    if (reader.isCmyk())
        cmykToRgbInPlace(image);
    return {std::move(image), {}};
}

// The embedded thumbnail serves when, turned like the photo, it still holds twice the
// fit and shows the same picture: its fit into the box is the photo's, give or take 1 px.
bool thumbnailServes(const QSize &thumbOriented, const QSize &oriented, const QSize &box)
{
    const QSize fit = fitSize(oriented, box);
    const QSize thumbFit = fitSize(thumbOriented, box);
    return thumbOriented.width() >= 2 * fit.width() && thumbOriented.height() >= 2 * fit.height() &&
           qAbs(thumbFit.width() - fit.width()) <= 1 && qAbs(thumbFit.height() - fit.height()) <= 1;
}

// The thumbnail is small and sits in the head, so it is decoded from memory.
QImage decodeThumbnail(QByteArrayView thumb, const QSize &oriented, const QSize &box,
                       int orientation)
{
    if (thumb.isEmpty())
        return {};
    JpegReader reader(thumb);
    if (!reader.readHeader())
        return {};
    const QSize stored = reader.storedSize();
    if (!thumbnailServes(orientedSize(stored, orientation), oriented, box))
        return {};
    Decoded d = decodeScaled(reader, nullptr, denominatorFor(stored, box, orientation), true);
    return d.error.isEmpty() ? orientImage(std::move(d.image), orientation) : QImage();
}

ImageLoad failure(const QString &error)
{
    return {QImage(), QSize(), error};
}

// Both entry points: `head` is the start of the data that `reader` reads, long enough to
// hold the EXIF segment; `file` is what the reader reads from, if a file.
ImageLoad decode(JpegReader &reader, QByteArrayView head, const SafeFile *file, const QSize &box,
                 LoadPurpose purpose)
{
    if (!reader.readHeader())
        return failure(readFailure(reader, file, QStringLiteral("JPEG ファイルとして読めません")));
    const QSize stored = reader.storedSize();
    if (stored.isEmpty())
        return failure(QStringLiteral("JPEG ファイルとして読めません"));
    if (stored.width() > MaxPixelExtent || stored.height() > MaxPixelExtent)
        return failure(QStringLiteral("画像が大きすぎます（%1 × %2 ピクセル、上限は %3 × %3）")
                           .arg(stored.width())
                           .arg(stored.height())
                           .arg(MaxPixelExtent));

    const Exif exif = parseExif(scanJpegSegments(head).exif);
    const QSize oriented = orientedSize(stored, exif.orientation);
    const bool thumbnail = purpose == LoadPurpose::Thumbnail && !box.isEmpty();

    if (thumbnail) {
        QImage thumb = decodeThumbnail(exif.thumbnail, oriented, box, exif.orientation);
        if (!thumb.isNull())
            return {std::move(thumb), oriented, {}};
    }

    Decoded d = decodeScaled(reader, file, denominatorFor(stored, box, exif.orientation, purpose),
                             thumbnail);
    if (!d.error.isEmpty())
        return failure(d.error);
    return {orientImage(std::move(d.image), exif.orientation), oriented, {}};
}

QString emptyFile()
{
    return QStringLiteral("ファイルが空です");
}

} // namespace

ImageLoad decodeJpeg(const QByteArray &data, const QSize &box, const JpegDecodeOptions &options)
{
    if (data.isEmpty())
        return failure(emptyFile());
    JpegReader reader(data);
    return decode(reader, data, nullptr, box, options.purpose);
}

ImageLoad decodeJpeg(SafeFile &file, const QSize &box, const JpegDecodeOptions &options)
{
    if (file.size() == 0)
        return failure(emptyFile());
    QByteArray head(qsizetype(std::min<qint64>(file.size(), JpegHeadBytes)), Qt::Uninitialized);
    if (!file.readAt(0, head.data(), head.size()))
        return failure(file.error());
    JpegReader reader(file, options.chunkBytes);
    return decode(reader, head, &file, box, options.purpose);
}

qint64 jpegDecodeMemory(SafeFile &file, const QSize &box)
{
    JpegReader reader(file, ProbeChunkBytes);
    if (!reader.readHeader() || reader.storedSize().isEmpty())
        return 0;
    const QSize stored = reader.storedSize();
    QSize out;
    for (const int orientation : {1, 6}) {
        const QSize o = scaled(stored, denominatorFor(stored, box, orientation));
        out = out.expandedTo(o);
    }
    const qint64 picture = qint64(out.width()) * out.height() * 4;
    // Tables and row buffers: a few rows of every component at the output's width.
    const qint64 working = (qint64(256) << 10) + qint64(out.width()) * 32 * reader.componentCount();
    return 2 * picture + reader.coefficientBytes() + working + JpegHeadBytes + JpegChunkBytes;
}

} // namespace vuk
