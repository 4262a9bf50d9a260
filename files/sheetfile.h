#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vuk {

struct BmpHeader;

struct SheetDecode
{
    QImage image;  // 400 x 1600, Format_RGB32; null on failure
    QString error; // why the bytes are not a sheet; empty on success

    bool ok() const { return error.isEmpty(); }
};

// The sheet file <name>.bmp: a plain 24-bit BMP (14-byte file header, 40-byte info header,
// bottom-up BGR rows padded to 4 bytes) that any program reads.
QByteArray encodeSheetBmp(const QImage &sheet);

// Reads back what encodeSheetBmp writes, and what other programs write for a 400 x 1600
// sheet: 24 or 32 bits, uncompressed or with bit-field masks (each one run of bits), any
// header that parseBmpHeader reads, bottom-up or top-down; an alpha channel is not applied.
// Anything else fails with a message in Japanese.
SheetDecode decodeSheetBmp(const QByteArray &bytes);

// Why a BMP whose headers parseBmpHeader read is no sheet that decodeSheetBmp reads (its
// size, its depth, its masks), in Japanese; empty when it is one. What the save asks
// about before it replaces a file (foreignAlbumFiles) is what the open refuses.
QString sheetHeaderProblem(const BmpHeader &header);

} // namespace vuk
