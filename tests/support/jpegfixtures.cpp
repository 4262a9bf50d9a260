/*
 * Makes JPEG test files whose picture, scan layout and metadata a test can predict. Pictures are
 * painted in memory, then compressed by one of two routes: TurboJPEG for ordinary files, or
 * libjpeg directly when a test needs a scan script, arithmetic coding or restart markers counted
 * in MCUs. Other functions edit the finished bytes and return a changed copy, so their calls can
 * be nested. Segments go in right behind the SOI, so the one added last comes first. EXIF payloads
 * have fixed offsets, and their byte-order mark must be in place before a number is written, since
 * the writers read it from the payload.
 */
#include "tests/support/jpegfixtures.h"

#include "imaging/bytereader.h"
#include "imaging/jpegscanmap.h"

#include <QList>
#include <QRandomGenerator>
#include <QtEndian>

#include <turbojpeg.h>

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace vuk::test {

namespace {

// Lets a unique_ptr close the TurboJPEG handle however compress() ends; unique_ptr does not call
// it for a null handle.
struct TjDestroy
{
    void operator()(void *handle) const { tjDestroy(handle); }
};

// Runs one TurboJPEG compression and returns the file, or an empty array when it fails. `pitch` is
// the length of a row in bytes, padding included.
QByteArray compress(const uchar *pixels, const QSize &size, int pitch, int format, int subsampling,
                    int quality, int flags)
{
    const std::unique_ptr<void, TjDestroy> tj(tjInitCompress());
    // Starting from null makes TurboJPEG allocate the buffer itself, so the bytes must be copied
    // out before tjFree() releases it.
    uchar *out = nullptr;
    unsigned long length = 0;
    const int rc = tjCompress2(tj.get(), pixels, size.width(), pitch, size.height(), format, &out,
                               &length, subsampling, quality, flags);
    QByteArray jpeg;
    if (rc == 0)
        jpeg = QByteArray(reinterpret_cast<const char *>(out), qsizetype(length));
    tjFree(out);
    return jpeg;
}

// Any mark other than MM counts as little-endian, so a test that overwrites the mark also changes
// how later putTiff16() and putTiff32() calls write.
bool isBigEndian(const QByteArray &payload)
{
    return payload.mid(ExifIdLength, 2) == "MM";
}

} // namespace

QImage quadrants(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // Halves round down: at 5 × 5 the left and top parts get 2 pixels, the right and bottom parts
    // 3.
    const int midX = size.width() / 2, midY = size.height() / 2;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] =
                y < midY ? (x < midX ? TopLeft : TopRight) : (x < midX ? BottomLeft : BottomRight);
    }
    return image;
}

QImage texture(const QSize &size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // One draw of 0 to 95 shifts red by itself, green by twice and blue by three times its
            // value, so the noise varies colour as well as brightness. Sums past 255 wrap round to
            // dark values.
            const int n = int(random.bounded(96));
            line[x] = qRgb((x * 255 / size.width() + n) % 256,
                           (y * 255 / size.height() + 2 * n) % 256, (x + y + 3 * n) % 256);
        }
    }
    return image;
}

QImage halves(const QSize &size, QRgb left, QRgb right)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = x < size.width() / 2 ? left : right;
    }
    return image;
}

QImage scene(const QSize &size)
{
    static constexpr QRgb Colours[] = {0xFFE03020, 0xFF20A040, 0xFF2040D0, 0xFFF0D020,
                                       0xFF9020B0, 0xFF10C0C0, 0xFFF08010, 0xFF303030};
    QImage image(size, QImage::Format_RGB32);
    // Stripes 1/40 to 1/10 of the width, in an order that repeats nowhere.
    QList<int> edges = {0};
    // At a width of 400 the stripes are 10, 40, 30 and 20 pixels wide, then the same again. The
    // minimum of 1 keeps the loop advancing on pictures so narrow that the division gives 0.
    for (int i = 0; edges.last() < size.width(); ++i)
        edges.append(edges.last() + std::max(1, size.width() * (1 + (i * 7) % 4) / 40));
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Brightness falls from 255 in the top row to 95 in the bottom one; the maximum avoids
        // dividing by zero when there is a single row.
        const int shade = 255 - 160 * y / std::max(1, size.height() - 1);
        int stripe = 0;
        for (int x = 0; x < size.width(); ++x) {
            // The last edge lies at or beyond the width, so this stops inside the list for every
            // x.
            while (edges[stripe + 1] <= x)
                ++stripe;
            const QRgb c = Colours[(stripe * 5 + stripe / 3) % 8];
            line[x] = qRgb(qRed(c) * shade / 255, qGreen(c) * shade / 255, qBlue(c) * shade / 255);
        }
    }
    return image;
}

QImage previewOf(const QImage &image, const QSize &size)
{
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray encodeJpeg(const QImage &image, const JpegOptions &options)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // TurboJPEG 2.1 has no argument for restart markers; it reads them from TJ_RESTART.
    if (options.restartRows > 0)
        qputenv("TJ_RESTART", QByteArray::number(options.restartRows));
    // Format_RGB32 keeps a pixel in one 32-bit word, so its bytes run blue, green, red, filler on
    // a little-endian machine and the other way round on a big-endian one.
    const QByteArray jpeg =
        compress(rgb.constBits(), rgb.size(), int(rgb.bytesPerLine()),
                 Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB, options.subsampling,
                 options.quality, options.progressive ? TJFLAG_PROGRESSIVE : 0);
    // The variable belongs to the whole process; left set, it would put restart markers into later
    // encodes too.
    if (options.restartRows > 0)
        qunsetenv("TJ_RESTART");
    return jpeg;
}

namespace {

// Adobe's inverted inks for `image`, four bytes a pixel: the stored black is the
// brightest channel, each colour the channel relative to it, so that channel = stored
// colour × stored black / 255.
QByteArray adobeInks(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QByteArray cmyk(qsizetype(rgb.width()) * rgb.height() * 4, '\0');
    auto *p = reinterpret_cast<uchar *>(cmyk.data());
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x, p += 4) {
            const QRgb c = rgb.pixel(x, y);
            // For the colour (200, 100, 50) the stored black is 200 and the inks are 255, 128 and
            // 64; 128 × 200 / 255 gives back 100. Pure black has no brightest channel to divide
            // by, so its inks are 0.
            const int k = qMax(qRed(c), qMax(qGreen(c), qBlue(c)));
            const auto ink = [k](int v) { return uchar(k == 0 ? 0 : (v * 255 + k / 2) / k); };
            p[0] = ink(qRed(c));
            p[1] = ink(qGreen(c));
            p[2] = ink(qBlue(c));
            p[3] = uchar(k);
        }
    }
    return cmyk;
}

// Luma as JPEG weighs it, not Qt's own grey.
QImage jpegGrey(const QImage &image)
{
    QImage grey(image.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = grey.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // Adding 500 rounds to the nearest level: pure red gives 76745 / 1000, which is 76.
            line[x] = uchar((299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c) + 500) / 1000);
        }
    }
    return grey;
}

} // namespace

QByteArray encodeCmykJpeg(const QImage &image)
{
    const QByteArray cmyk = adobeInks(image);
    return compress(reinterpret_cast<const uchar *>(cmyk.constData()), image.size(),
                    image.width() * 4, TJPF_CMYK, TJSAMP_444, 95, 0);
}

namespace {

using Script = std::vector<jpeg_scan_info>;

// One entry of a scan script. `ss` to `se` is the band of coefficients in zigzag order, 0 being
// the DC. `al` is the lowest bit sent; `ah` is 0 in a first pass and the previous pass's `al` in a
// refinement.
jpeg_scan_info scan(std::initializer_list<int> components, int ss, int se, int ah, int al)
{
    jpeg_scan_info info{};
    info.comps_in_scan = int(components.size());
    int i = 0;
    for (const int c : components)
        info.component_index[i++] = c;
    info.Ss = ss;
    info.Se = se;
    info.Ah = ah;
    info.Al = al;
    return info;
}

// Every component index of a frame of `count`, for an interleaved DC scan.
jpeg_scan_info dcScan(int count, int ah, int al)
{
    jpeg_scan_info info = scan({}, 0, 0, ah, al);
    info.comps_in_scan = count;
    for (int c = 0; c < count; ++c)
        info.component_index[c] = c;
    return info;
}

// Builds the scan list for a frame of `count` components. Sequential and Simple give an empty
// list, which compressScripted() takes as leave to use libjpeg's own arrangement. AC scans name
// one component each, because progressive JPEG allows interleaving for DC scans alone.
Script scriptFor(ScanScript script, int count)
{
    Script s;
    switch (script) {
    // Everything is sent first without its lowest bit, then that bit follows in refinements: 12
    // scans for three components.
    case ScanScript::DcPerComponent:
        for (int c = 0; c < count; ++c)
            s.push_back(scan({c}, 0, 0, 0, 1));
        for (int c = 0; c < count; ++c)
            s.push_back(scan({c}, 1, 63, 0, 1));
        for (int c = 0; c < count; ++c)
            s.push_back(scan({c}, 0, 0, 1, 0));
        for (int c = 0; c < count; ++c)
            s.push_back(scan({c}, 1, 63, 1, 0));
        break;
    case ScanScript::DcWhole:
        s.push_back(dcScan(count, 0, 0));
        for (int c = 0; c < count; ++c) {
            s.push_back(scan({c}, 1, 5, 0, 0));
            s.push_back(scan({c}, 6, 63, 0, 0));
        }
        break;
    // The DC arrives down to bit 3, then gains bits 2, 1 and 0 in turn. Both AC bands stop at bit
    // 1, so one refinement over 1 to 63 can finish them together; three components make 13 scans.
    case ScanScript::DcRefined:
        s.push_back(dcScan(count, 0, 3));
        for (int c = 0; c < count; ++c)
            s.push_back(scan({c}, 1, 9, 0, 1));
        s.push_back(dcScan(count, 3, 2));
        for (int c = 0; c < count; ++c)
            s.push_back(scan({c}, 10, 63, 0, 1));
        s.push_back(dcScan(count, 2, 1));
        for (int c = 0; c < count; ++c)
            s.push_back(scan({c}, 1, 63, 1, 0));
        s.push_back(dcScan(count, 1, 0));
        break;
    default:
        break;
    }
    return s;
}

// Compresses through libjpeg's API, which TurboJPEG does not expose: scan scripts,
// arithmetic coding, restart intervals by rows.
QByteArray compressScripted(const QImage &image, const ScriptedJpeg &options, const Script *script)
{
    const bool grey = options.colour == JpegColour::Grey;
    const bool cmyk = options.colour == JpegColour::AdobeCmyk;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QImage luma = grey ? jpegGrey(rgb) : QImage();
    const QByteArray inks = cmyk ? adobeInks(rgb) : QByteArray();

    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The error manager must be set before the compressor is created. The standard one prints a
    // message and exits the process on a fatal error, so a script that libjpeg rejects ends the
    // test run.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long length = 0;
    // With a null buffer libjpeg allocates and grows its own; `out` and `length` hold the final
    // result once jpeg_finish_compress() has run.
    jpeg_mem_dest(&info, &out, &length);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = grey ? 1 : 4;
    info.in_color_space = grey                              ? JCS_GRAYSCALE
                          : cmyk                            ? JCS_CMYK
                          : Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX
                                                            : JCS_EXT_XRGB;
    // The defaults depend on the input colour space, so that is set first. For CMYK input they
    // would store CMYK unchanged, hence the switch to YCCK, which resets the component table and
    // so must come before the sampling factors.
    jpeg_set_defaults(&info);
    if (cmyk)
        jpeg_set_colorspace(&info, JCS_YCCK);
    jpeg_set_quality(&info, options.quality, TRUE);
    const int luma422[] = {2, 1}, luma444[] = {1, 1};
    const int *lumaSampling = options.colour == JpegColour::Ycc422   ? luma422
                              : options.colour == JpegColour::Ycc444 ? luma444
                                                                     : nullptr;
    // The chroma factors stay at 1 × 1, so {2, 1} halves chroma across only. Ycc420 keeps
    // libjpeg's default of 2 × 2 for luma.
    if (lumaSampling) {
        info.comp_info[0].h_samp_factor = lumaSampling[0];
        info.comp_info[0].v_samp_factor = lumaSampling[1];
    }
    // A positive row count makes libjpeg work out the interval itself, replacing
    // `restart_interval`; leave restartRows at 0 to use restartMcus.
    info.restart_in_rows = options.restartRows;
    if (options.restartMcus > 0)
        info.restart_interval = unsigned(options.restartMcus);
    info.arith_code = options.arithmetic ? TRUE : FALSE;
    // Optimising builds Huffman tables from the picture, which arithmetic coding does not use.
    info.optimize_coding = options.arithmetic ? FALSE : TRUE;
    // Both branches need the final component count and colour space, so they come after the colour
    // setup. libjpeg keeps only a pointer to a given script, so that must live until compression
    // finishes.
    if (options.script == ScanScript::Simple) {
        jpeg_simple_progression(&info);
    } else if (script && !script->empty()) {
        info.scan_info = script->data();
        info.num_scans = int(script->size());
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        const uchar *line = grey   ? luma.constScanLine(y)
                            : cmyk ? reinterpret_cast<const uchar *>(inks.constData()) +
                                         qsizetype(y) * rgb.width() * 4
                                   : rgb.constScanLine(y);
        JSAMPROW row = const_cast<uchar *>(line);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray jpeg(reinterpret_cast<const char *>(out), qsizetype(length));
    // jpeg_destroy_compress() leaves the output buffer to the caller, and libjpeg took it from
    // malloc().
    free(out);
    return jpeg;
}

} // namespace

QByteArray encodeScriptedJpeg(const QImage &image, const ScriptedJpeg &options)
{
    const int count = options.colour == JpegColour::Grey        ? 1
                      : options.colour == JpegColour::AdobeCmyk ? 4
                                                                : 3;
    const Script script = scriptFor(options.script, count);
    return compressScripted(image, options, &script);
}

// The first 64 scans are written whatever `scans` says, and a count above 694 still gives 694.
// With 100, the 36 refinements complete coefficients 1 to 3 at ten each and bring coefficient 4
// down to bit 4; the rest stay at bit 10.
QByteArray encodeManyScansJpeg(const QImage &image, int scans)
{
    Script script;
    script.push_back(scan({0}, 0, 0, 0, 0)); // DC, whole
    constexpr int FirstBit = 10;             // the lowest point transform libjpeg's encoder writes
    for (int k = 1; k < DCTSIZE2; ++k)
        script.push_back(scan({0}, k, k, 0, FirstBit));
    for (int k = 1; k < DCTSIZE2; ++k)
        for (int bit = FirstBit; bit > 0 && int(script.size()) < scans; --bit)
            script.push_back(scan({0}, k, k, bit, bit - 1));
    ScriptedJpeg options;
    options.colour = JpegColour::Grey;
    options.script = ScanScript::Sequential; // the script below decides
    options.quality = 95;
    return compressScripted(image, options, &script);
}

// The payload must already reach past the offset, as nothing is grown here.
void putTiff16(QByteArray &payload, int tiffOffset, quint16 value)
{
    uchar *at = reinterpret_cast<uchar *>(payload.data()) + ExifIdLength + tiffOffset;
    isBigEndian(payload) ? qToBigEndian(value, at) : qToLittleEndian(value, at);
}

void putTiff32(QByteArray &payload, int tiffOffset, quint32 value)
{
    uchar *at = reinterpret_cast<uchar *>(payload.data()) + ExifIdLength + tiffOffset;
    isBigEndian(payload) ? qToBigEndian(value, at) : qToLittleEndian(value, at);
}

QByteArray exifPayload(const ExifOptions &options)
{
    const bool withThumb = !options.thumbnail.isEmpty();
    QByteArray payload("Exif\0\0", ExifIdLength);
    payload += options.bigEndian ? "MM" : "II";
    // Without a thumbnail the TIFF part is 26 bytes: header 8, count 2, one entry of 12, link 4.
    // IFD1 adds 2 + 24 + 4, giving 56, where the thumbnail begins. The zero fill also supplies
    // IFD1's closing link and the unused half of the orientation value.
    payload.resize(ExifIdLength + (withThumb ? 56 : 26), '\0');
    putTiff16(payload, 2, 42);
    putTiff32(payload, TiffIfd0OffsetAt, 8);
    putTiff16(payload, TiffIfd0CountAt, 1);
    putTiff16(payload, 10, 0x0112); // Orientation, SHORT × 1
    putTiff16(payload, TiffOrientationTypeAt, 3);
    putTiff32(payload, 14, 1);
    putTiff16(payload, TiffOrientationValueAt, quint16(options.orientation));
    putTiff32(payload, TiffIfd1OffsetAt, withThumb ? 26 : 0);
    if (withThumb) {
        putTiff16(payload, 26, 2);
        putTiff16(payload, 28, 0x0201); // JPEGInterchangeFormat, LONG × 1
        putTiff16(payload, 30, 4);
        putTiff32(payload, 32, 1);
        putTiff32(payload, TiffThumbOffsetValueAt, 56);
        putTiff16(payload, 40, 0x0202); // JPEGInterchangeFormatLength, LONG × 1
        putTiff16(payload, 42, 4);
        putTiff32(payload, 44, 1);
        putTiff32(payload, TiffThumbLengthValueAt, quint32(options.thumbnail.size()));
        payload += options.thumbnail;
    }
    return payload;
}

QByteArray withSegment(const QByteArray &jpeg, uchar marker, const QByteArray &payload)
{
    QByteArray segment(1, '\xFF');
    segment += char(marker);
    // The length counts its own two bytes but not the marker, so a payload may hold at most 65533
    // bytes. A 32-byte payload is written as 00 22.
    const quint16 length = quint16(payload.size() + 2);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += payload;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray withApp1(const QByteArray &jpeg, const QByteArray &payload)
{
    return withSegment(jpeg, 0xE1, payload);
}

// Finds the first frame header and overwrites its height and width, which follow the marker,
// length and precision. C4, C8 and CC lie in the same range but are no frame headers. Apply this
// before adding a preview, whose own frame header would be met first. Without a match the bytes
// come back unchanged.
QByteArray withFrameSize(QByteArray jpeg, int width, int height)
{
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const uchar marker = uchar(jpeg[i + 1]);
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (uchar(jpeg[i]) == 0xFF && frame) {
            auto *sof = reinterpret_cast<uchar *>(jpeg.data()) + i;
            qToBigEndian(quint16(height), sof + 5);
            qToBigEndian(quint16(width), sof + 7);
            break;
        }
    }
    return jpeg;
}

QByteArray withPreview(const QByteArray &photo, const QImage &preview, int orientation)
{
    ExifOptions exif;
    exif.orientation = orientation;
    exif.thumbnail = encodeJpeg(preview, {TJSAMP_420, 80});
    return withApp1(photo, exifPayload(exif));
}

QByteArray withoutScanData(const QByteArray &jpeg, int index)
{
    ByteReader reader(jpeg);
    const JpegScan scan = mapJpegScans(reader).scans.at(index);
    // The scan's range may open with other segments, so the SOS is searched for from there. Its
    // length field counts itself: with three components it says 12, and the data starts 14 bytes
    // after the marker's first byte.
    const qint64 sos = jpeg.indexOf("\xFF\xDA", scan.bytes.begin);
    const qint64 data = sos + 2 + (uchar(jpeg[sos + 2]) << 8 | uchar(jpeg[sos + 3]));
    return jpeg.left(data) + jpeg.mid(scan.bytes.end);
}

QByteArray previewWithoutPicture(const QSize &size)
{
    // The data is removed before the preview goes in, so index 0 and the cut at the end refer to
    // the photo itself. A 4000 × 3000 photo gets a 160 × 120 preview.
    const QImage picture = scene(size);
    // Without its data the scan runs into the EOI, which goes too.
    return withPreview(withoutScanData(encodeJpeg(picture), 0).chopped(2),
                       previewOf(picture, size.scaled(160, 160, Qt::KeepAspectRatio)));
}

} // namespace vuk::test
