#pragma once

#include <QList>
#include <QRgb>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>

namespace vuk {

// The parts of a BMP's headers that decide how (and whether) it can be read, checked
// against the file's real size before anything is allocated for its pixels.
struct BmpHeader
{
    enum Compression : uint32_t
    {
        Rgb = 0,
        Rle8 = 1,
        Rle4 = 2,
        BitFields = 3
    };

    int width = 0;
    int height = 0; // always positive; see topDown
    bool topDown = false;
    int bitCount = 0;
    uint32_t compression = Rgb;
    qint64 pixelOffset = 0; // start of the pixel data in the file
    qint64 fileSize = 0;
    QList<QRgb> palette;                                              // for 1-, 4- and 8-bit images
    uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0; // 16- and 32-bit

    // The colour space fields of a V4 (108-byte) or V5 (124-byte) header: its type, the
    // calibration that type 0 gives (the CIE XYZ of red, green and blue in 2.30 fixed
    // point, a tone curve's gamma for each in 16.16), and where a V5 header's profile lies
    // in the file.
    enum ColourSpaceType : uint32_t
    {
        CalibratedRgb = 0,
        Srgb = 0x73524742,               // 'sRGB'
        WindowsColourSpace = 0x57696E20, // 'Win '
        LinkedProfile = 0x4C494E4B,      // 'LINK': a path on the writer's machine
        EmbeddedProfile = 0x4D424544,    // 'MBED'
    };
    bool hasColourSpace = false;
    uint32_t colourSpace = Srgb;
    std::array<int32_t, 9> endpoints{};
    std::array<uint32_t, 3> gammas{};
    qint64 profileOffset = 0; // from the start of the file
    qint64 profileBytes = 0;

    QSize size() const { return QSize(width, height); }
    // Bytes of one stored row of an uncompressed image (padded to 4 bytes).
    qint64 rowStride() const { return (qint64(width) * bitCount + 31) / 32 * 4; }
    bool isRle() const { return compression == Rle8 || compression == Rle4; }
};

// Bytes that parseBmpHeader may need: the headers plus the largest palette.
inline constexpr int BmpHeaderMaxBytes = 14 + 124 + 16 + 256 * 4;

// Parses the headers at the start of a BMP file (`data` holds at least its first
// min(fileSize, BmpHeaderMaxBytes) bytes). Returns an empty string and fills `header`, or
// the reason why the file cannot be read, in the user's language.
QString parseBmpHeader(const QByteArray &data, qint64 fileSize, BmpHeader &header);

} // namespace vuk
