#pragma once

#include "imaging/bmpheader.h"

#include <QRgb>
#include <QString>

#include <array>

namespace vuk {

// Turns one stored row of an uncompressed BMP (1-, 4-, 8-bit paletted, 16- or 32-bit
// with masks, 24-bit) into opaque RGB32 pixels; alpha, where a mask gives it, is
// flattened onto white.
class BmpRowDecoder
{
public:
    explicit BmpRowDecoder(const BmpHeader &header);

    // `row` holds header.rowStride() bytes (the last row may lack its padding); `out`
    // takes header.width pixels. False when a pixel names a colour the palette lacks.
    bool decode(const uchar *row, QRgb *out) const;

private:
    struct Channel
    {
        uint32_t mask = 0;
        int shift = 0;
        uint32_t maximum = 0;
        int value(uint32_t pixel) const;
    };

    static Channel channel(uint32_t mask);
    bool decodePaletted(const uchar *row, QRgb *out) const;
    void decodeMasked(const uchar *row, QRgb *out) const;

    int m_width;
    int m_bitCount;
    QList<QRgb> m_palette;
    std::array<Channel, 4> m_channels; // red, green, blue, alpha
};

} // namespace vuk
