/*
 * Converts stored BMP rows to opaque pixels. The constructor works each mask out into a shift and
 * a maximum once; decode() then picks a path by bit depth and changes no state, so one decoder
 * serves all rows. It relies on the depths and masks parseBmpHeader() lets through.
 */
#include "imaging/bmprowdecoder.h"

#include <bit>

namespace vuk {

// Scales to 0–255, rounding to nearest: 16 of 31 gives (4080 + 15) / 31 = 132. An absent mask
// gives 255. The product needs 64 bits when a mask is wide.
int BmpRowDecoder::Channel::value(uint32_t pixel) const
{
    if (!maximum)
        return 255;
    const uint32_t v = (pixel & mask) >> shift;
    return int((uint64_t(v) * 255 + maximum / 2) / maximum);
}

// 0x03e0 becomes shift 5, maximum 31. Zero must return early, as a shift by 32 is undefined.
BmpRowDecoder::Channel BmpRowDecoder::channel(uint32_t mask)
{
    Channel c;
    if (!mask)
        return c;
    c.mask = mask;
    c.shift = std::countr_zero(mask);
    c.maximum = mask >> c.shift;
    return c;
}

BmpRowDecoder::BmpRowDecoder(const BmpHeader &header)
    : m_width(header.width), m_bitCount(header.bitCount),
      m_palette(header.palette), m_channels{channel(header.redMask), channel(header.greenMask),
                                            channel(header.blueMask), channel(header.alphaMask)}
{
}

bool BmpRowDecoder::decode(const uchar *row, QRgb *out) const
{
    if (m_bitCount <= 8)
        return decodePaletted(row, out);
    if (m_bitCount == 24) {
        for (int x = 0; x < m_width; ++x, row += 3)
            out[x] = qRgb(row[2], row[1], row[0]);
        return true;
    }
    decodeMasked(row, out);
    return true;
}

bool BmpRowDecoder::decodePaletted(const uchar *row, QRgb *out) const
{
    const int perByte = 8 / m_bitCount;
    const uint32_t colours = uint32_t(m_palette.size());
    const uint32_t low = (1u << m_bitCount) - 1;
    for (int x = 0; x < m_width; ++x) {
        // The leftmost pixel sits in the highest bits: at 4 bits the shifts are 4, 0.
        const int shift = 8 - m_bitCount * (x % perByte + 1);
        const uint32_t index = (row[x / perByte] >> shift) & low;
        if (index >= colours)
            return false;
        out[x] = m_palette.at(index);
    }
    return true;
}

void BmpRowDecoder::decodeMasked(const uchar *row, QRgb *out) const
{
    const auto &[red, green, blue, alpha] = m_channels;
    const int bytes = m_bitCount / 8;
    for (int x = 0; x < m_width; ++x, row += bytes) {
        const uint32_t pixel =
            bytes == 2 ? uint32_t(row[0] | row[1] << 8)
                       : uint32_t(row[0] | row[1] << 8 | row[2] << 16) | uint32_t(row[3]) << 24;
        int r = red.value(pixel), g = green.value(pixel), b = blue.value(pixel);
        if (alpha.mask) {
            // Red 200 at alpha 128 becomes (25600 + 32385 + 127) / 255 = 227.
            const int a = alpha.value(pixel), white = 255 * (255 - a);
            r = (r * a + white + 127) / 255;
            g = (g * a + white + 127) / 255;
            b = (b * a + white + 127) / 255;
        }
        out[x] = qRgb(r, g, b);
    }
}

} // namespace vuk
