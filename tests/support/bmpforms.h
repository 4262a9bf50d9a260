#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace vuk::test {

// One picture written as a BMP in one form, and what a reader must show for it.
struct BmpForm
{
    QString name;
    QByteArray bytes;
    QImage shown; // Format_RGB32
};

// `picture` in every form that BMP writers use: 1, 4 and 8 bits with a palette, 8 bits
// top-down, RLE4 and RLE8, 16 bits as 5-5-5 and as 5-6-5 bit fields, 24 and 32 bits, 32
// bits with bit fields in a V4 header, and 8 bits under an OS/2 1.x header. Its colours
// are first reduced to what every form holds exactly: each channel to 0 or 255, and for 1
// bit to two colours of the palette's own.
QList<BmpForm> bmpForms(const QImage &picture);
// The bytes of the form of that list called `name`; empty when none is.
QByteArray bmpFormBytes(const QImage &picture, const QString &name);

} // namespace vuk::test
