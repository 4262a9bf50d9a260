#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

// JPEG test fixtures, made with TurboJPEG and by hand-built EXIF blocks.
namespace vuk::test {

// The four quadrants of the pattern, as stored: left to right, top to bottom.
inline constexpr QRgb TopLeft = 0xFFFF0000;     // red
inline constexpr QRgb TopRight = 0xFF00FF00;    // green
inline constexpr QRgb BottomLeft = 0xFF0000FF;  // blue
inline constexpr QRgb BottomRight = 0xFFFFFF00; // yellow

QImage quadrants(const QSize &size);
// Noise over gradients: every block has AC coefficients, so that a scan left out where it
// is needed, or a coefficient left over from another picture, changes pixels. Each seed
// gives another picture.
QImage texture(const QSize &size, quint32 seed = 11);
// Left half `left`, right half `right`.
QImage halves(const QSize &size, QRgb left, QRgb right);
// Upright stripes of uneven widths and saturated colours, darkening downwards: detail in
// every row, and no symmetry, so that a turned, mirrored or cropped copy differs anywhere.
QImage scene(const QSize &size);
// `image` reduced to `size` with a smooth filter, as a camera makes its EXIF preview.
QImage previewOf(const QImage &image, const QSize &size);

struct JpegOptions
{
    int subsampling = 2; // TJSAMP_420
    int quality = 95;
    bool progressive = false;
    int restartRows = 0; // a restart marker after every so many MCU rows; 0 for none
};
QByteArray encodeJpeg(const QImage &image, const JpegOptions &options = {});

// `image` as the inverted CMYK that Adobe writes, compressed as a YCCK JPEG.
QByteArray encodeCmykJpeg(const QImage &image);

// `image` in grey as a progressive JPEG of `scans` scans (64 to 1 + 63 × 11 = 694): the DC,
// then each AC coefficient on its own in a first pass down to bit 10, then refinements of
// one bit each, coefficient after coefficient, until the count is reached.
QByteArray encodeManyScansJpeg(const QImage &image, int scans);

// How a JPEG made through libjpeg's own compression API stores its colours.
enum class JpegColour
{
    Ycc420,
    Ycc422,
    Ycc444,
    Grey,
    AdobeCmyk, // inverted inks in YCCK, as encodeCmykJpeg
};

// The order of scans in a JPEG made through libjpeg's API.
enum class ScanScript
{
    Sequential,     // libjpeg's default: one interleaved scan
    Simple,         // jpeg_simple_progression, as jpegtran -progressive writes
    DcPerComponent, // the DC of each component in a scan of its own, then refinements
    DcWhole,        // the DC whole in one scan, no successive approximation; AC in bands
    DcRefined,      // the DC spread over four passes, between the AC scans
};

struct ScriptedJpeg
{
    JpegColour colour = JpegColour::Ycc420;
    ScanScript script = ScanScript::Simple;
    int restartRows = 0; // a restart marker after every so many MCU rows
    bool arithmetic = false;
    int quality = 90;
    int restartMcus = 0; // a restart marker after every so many MCUs, in place of rows
};
QByteArray encodeScriptedJpeg(const QImage &image, const ScriptedJpeg &options = {});

// An APP1 "Exif\0\0" payload of fixed layout, so that tests can break it at known places.
// Offsets below count from the TIFF header, which follows the 6-byte "Exif\0\0".
struct ExifOptions
{
    int orientation = 1;
    QByteArray thumbnail; // written as IFD1's JPEG when not empty
    bool bigEndian = false;
};
inline constexpr int ExifIdLength = 6;
inline constexpr int TiffIfd0OffsetAt = 4;        // u32, 8
inline constexpr int TiffIfd0CountAt = 8;         // u16, 1
inline constexpr int TiffOrientationTypeAt = 12;  // u16, SHORT
inline constexpr int TiffOrientationValueAt = 18; // u16
inline constexpr int TiffIfd1OffsetAt = 22;       // u32, 26 or 0
inline constexpr int TiffThumbOffsetValueAt = 36; // u32, 56
inline constexpr int TiffThumbLengthValueAt = 48; // u32
QByteArray exifPayload(const ExifOptions &options);

// Writes into an EXIF payload at a TIFF offset, in the payload's byte order.
void putTiff16(QByteArray &payload, int tiffOffset, quint16 value);
void putTiff32(QByteArray &payload, int tiffOffset, quint32 value);

// `jpeg` with a segment of `marker` (0xE0 to 0xEF, 0xFE) holding `payload` right after its SOI.
QByteArray withSegment(const QByteArray &jpeg, uchar marker, const QByteArray &payload);
// withSegment() of an APP1.
QByteArray withApp1(const QByteArray &jpeg, const QByteArray &payload);

// `photo` with an EXIF block whose preview is `preview`, encoded as cameras do (4:2:0,
// quality 80), and whose orientation is `orientation`.
QByteArray withPreview(const QByteArray &photo, const QImage &preview, int orientation = 1);
// `jpeg` with the entropy-coded data of its `index`-th scan taken out, its SOS kept.
QByteArray withoutScanData(const QByteArray &jpeg, int index);
// A photo of `size` with a preview of its picture, whose first scan's SOS ends the file:
// not a byte of the picture is there.
QByteArray previewWithoutPicture(const QSize &size);

// `jpeg` whose frame header claims another pixel size; the scan data stays as it was.
QByteArray withFrameSize(QByteArray jpeg, int width, int height);

} // namespace vuk::test
