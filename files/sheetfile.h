#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vuk {

struct SheetDecode
{
    QImage image;  // 400 x 1600, Format_RGB32; null on failure
    QString error; // why the bytes are not a sheet; empty on success

    bool ok() const { return error.isEmpty(); }
};

// The sheet file <name>.bmp: a plain 24-bit BMP (14-byte file header, 40-byte info header,
// bottom-up BGR rows padded to 4 bytes) that any program reads.
QByteArray encodeSheetBmp(const QImage &sheet);

// The largest sheet file that is read: a 32-bit sheet with the largest headers, or one
// coded in runs of single pixels, with room to spare.
inline constexpr qint64 MaxSheetFileBytes = 8 << 20;

// Reads a sheet: any BMP of 400 x 1600 that the imaging layer reads (1 to 32 bits, run
// lengths, bit fields, bottom-up or top-down, Windows or OS/2 headers), as another copy of
// the program saved it on a screen of its depth; an alpha channel is not applied. Anything
// else fails with a message in Japanese. What the save asks about before it replaces a file
// (replacedAlbumFiles) is what this refuses.
SheetDecode decodeSheetBmp(const QByteArray &bytes);

} // namespace vuk
