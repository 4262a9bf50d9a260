#include "imaging/jpegdecoder.h"

#include "imaging/exif.h"
#include "imaging/imagefit.h"
#include "imaging/jpegsegments.h"
#include "imaging/orientation.h"

#include <turbojpeg.h>

#include <array>
#include <memory>

namespace vuk {

namespace {

// Largest buffer one decode may fill (Qt 6.4 reads 128 MB by default; we say ours).
constexpr qint64 MaxDecodeBytes = qint64(256) << 20;
// A progressive stream keeps every DCT coefficient (2 bytes per sample) until the last
// scan; a tiny file may claim a frame whose coefficients alone would take gigabytes.
constexpr qint64 MaxCoefficientBytes = qint64(1) << 30;

// Only the power-of-two factors: libjpeg-turbo has SIMD code for those inverse DCTs,
// and the caller's filter does the rest of the reduction better than 7/8 or 3/8 would.
constexpr std::array<tjscalingfactor, 4> Scales = {{{1, 8}, {1, 4}, {1, 2}, {1, 1}}};

struct TjDestroy
{
    void operator()(void *handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjDestroy>;

struct Header
{
    QSize size; // as stored, before orientation
    int colorspace = TJCS_YCbCr;
    JpegSegments segments;
};

struct Decoded
{
    QImage image;
    QString error;
};

const uchar *bytes(QByteArrayView data)
{
    return reinterpret_cast<const uchar *>(data.data());
}

// Stray bytes between segments (some cameras and editors leave them) cost no picture
// data: libjpeg-turbo warns and skips them, and the picture is whole.
bool onlyStrayBytes(tjhandle tj)
{
    return tjGetErrorCode(tj) == TJERR_WARNING &&
           QByteArray(tjGetErrorStr2(tj)).contains("extraneous bytes before marker");
}

bool readHeader(tjhandle tj, QByteArrayView data, Header &header)
{
    int width = 0, height = 0, subsamp = 0;
    if (tjDecompressHeader3(tj, bytes(data), static_cast<unsigned long>(data.size()), &width,
                            &height, &subsamp, &header.colorspace) != 0 &&
        !onlyStrayBytes(tj))
        return false;
    if (width <= 0 || height <= 0)
        return false;
    header.size = QSize(width, height);
    header.segments = scanJpegSegments(data);
    return true;
}

QSize scaled(const QSize &size, tjscalingfactor f)
{
    return QSize(TJSCALED(size.width(), f), TJSCALED(size.height(), f));
}

// The smallest factor whose output still holds `need` both ways, else full size.
tjscalingfactor chooseScale(const QSize &stored, const QSize &need)
{
    for (const tjscalingfactor f : Scales) {
        const QSize out = scaled(stored, f);
        if (out.width() >= need.width() && out.height() >= need.height())
            return f;
    }
    return Scales.back();
}

// What the decode must keep, in stored orientation: twice the fit, so that the final
// resample still has a factor of two to average over.
QSize neededSize(const QSize &oriented, const QSize &box, int orientation)
{
    const QSize fit = fitSize(oriented, box);
    return orientedSize(fit * 2, orientation);
}

bool isCmyk(int colorspace)
{
    return colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
}

int componentCount(int colorspace)
{
    return colorspace == TJCS_GRAY ? 1 : isCmyk(colorspace) ? 4 : 3;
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

QString decodeError(tjhandle tj)
{
    // "Premature end of JPEG file", or "... premature end of data segment" when the cut
    // falls inside a scan.
    const QByteArray detail = QByteArray(tjGetErrorStr2(tj)).toLower();
    if (detail.contains("premature end"))
        return QStringLiteral("JPEG ファイルが途中で切れています");
    if (detail.contains("insufficient memory"))
        return QStringLiteral("画像を展開するメモリーが足りません");
    return QStringLiteral("JPEG ファイルのデータが壊れています");
}

// What the header lets a decode to `out` allocate, checked before anything is: the frame
// size comes from the file and may be a lie.
QString overBudget(const Header &header, const QSize &out)
{
    const QSize &size = header.size;
    const qint64 samples = qint64(size.width()) * size.height();
    if (header.segments.progressive &&
        samples * componentCount(header.colorspace) * 2 > MaxCoefficientBytes)
        return QStringLiteral("プログレッシブ JPEG が大きすぎて読み込めません（%1 × %2 ピクセル）")
            .arg(size.width())
            .arg(size.height());
    if (qint64(out.width()) * out.height() * 4 > MaxDecodeBytes)
        return QStringLiteral("画像が大きすぎて読み込めません（%1 × %2 ピクセル）")
            .arg(size.width())
            .arg(size.height());
    return {};
}

// Decodes straight into the QImage's own buffer. A warning fails the decode, stray bytes
// aside: libjpeg-turbo only warns about missing or damaged data and would hand back a
// partly grey picture.
Decoded decodeScaled(tjhandle tj, QByteArrayView data, const Header &header, tjscalingfactor scale,
                     bool fast)
{
    const QSize out = scaled(header.size, scale);
    if (QString error = overBudget(header, out); !error.isEmpty())
        return {{}, error};
    QImage image(out, QImage::Format_RGB32);
    if (image.isNull())
        return {{}, QStringLiteral("画像を展開するメモリーが足りません")};

    const bool cmyk = isCmyk(header.colorspace);
    // TJPF_BGRA/ARGB put 0xFF in the fourth byte, as Format_RGB32 wants.
    const int format = cmyk ? TJPF_CMYK : (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) ? TJPF_BGRA : TJPF_ARGB;
    int flags = TJFLAG_LIMITSCANS;
    if (fast)
        flags |= TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE;
    if (tjDecompress2(tj, bytes(data), static_cast<unsigned long>(data.size()), image.bits(),
                      out.width(), int(image.bytesPerLine()), out.height(), format, flags) != 0 &&
        !onlyStrayBytes(tj))
        return {{}, decodeError(tj)};
    if (cmyk)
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

// A handle of its own: a failed decode leaves TurboJPEG's warning state behind, which
// would fail the photo's decode that follows.
QImage decodeThumbnail(QByteArrayView thumb, const QSize &oriented, const QSize &box,
                       int orientation)
{
    if (thumb.isEmpty())
        return {};
    const TjHandle handle(tjInitDecompress());
    tjhandle tj = handle.get();
    Header header;
    if (!tj || !readHeader(tj, thumb, header) ||
        !thumbnailServes(orientedSize(header.size, orientation), oriented, box))
        return {};
    const QSize need = neededSize(orientedSize(header.size, orientation), box, orientation);
    Decoded d = decodeScaled(tj, thumb, header, chooseScale(header.size, need), true);
    return d.error.isEmpty() ? orientImage(std::move(d.image), orientation) : QImage();
}

ImageLoad failure(const QString &error)
{
    return {QImage(), QSize(), error};
}

} // namespace

ImageLoad decodeJpeg(const QByteArray &data, const QSize &box)
{
    if (data.isEmpty())
        return failure(QStringLiteral("ファイルが空です"));
    const TjHandle tj(tjInitDecompress());
    if (!tj)
        return failure(QStringLiteral("JPEG の読み込みを始められません"));

    Header header;
    if (!readHeader(tj.get(), data, header))
        return failure(QStringLiteral("JPEG ファイルとして読めません"));
    const QSize &stored = header.size;
    if (stored.width() > MaxPixelExtent || stored.height() > MaxPixelExtent)
        return failure(QStringLiteral("画像が大きすぎます（%1 × %2 ピクセル、上限は %3 × %3）")
                           .arg(stored.width())
                           .arg(stored.height())
                           .arg(MaxPixelExtent));

    const Exif exif = parseExif(header.segments.exif);
    const QSize oriented = orientedSize(stored, exif.orientation);
    const bool boxed = !box.isEmpty();

    if (boxed) {
        QImage thumb = decodeThumbnail(exif.thumbnail, oriented, box, exif.orientation);
        if (!thumb.isNull())
            return {std::move(thumb), oriented, {}};
    }

    const tjscalingfactor scale =
        boxed ? chooseScale(stored, neededSize(oriented, box, exif.orientation)) : Scales.back();
    Decoded d = decodeScaled(tj.get(), data, header, scale, boxed);
    if (!d.error.isEmpty())
        return failure(d.error);
    return {orientImage(std::move(d.image), exif.orientation), oriented, {}};
}

} // namespace vuk
