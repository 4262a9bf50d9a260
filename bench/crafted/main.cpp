// Writes the files of one crafted case into a folder, for bench/run's memory section:
//   vukbench-crafted arithmetic DIR  one arithmetic-coded progressive grey JPEG whose
//                                    frame claims 22000 x 22000
//   vukbench-crafted exifthumb DIR   100 photos of 100 x 100 whose EXIF thumbnail is a
//                                    progressive JPEG of 5600 x 5600
//   vukbench-crafted rle DIR         one RLE8 BMP of 8192 x 8192 holding only the
//                                    end-of-bitmap code
//   vukbench-crafted scans DIR       20 grey progressive JPEGs of 4000 x 4000, 694 scans each
//                                    (the most that libjpeg's encoder writes in grey)

#include "tests/support/bmpfixtures.h"
#include "tests/support/jpegfixtures.h"

#include <QDir>
#include <QFile>

#include <turbojpeg.h>

#include <cstdio>

using namespace vuk;

namespace {

bool write(const QString &path, const QByteArray &bytes)
{
    if (test::writeFile(path, bytes))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

bool writeNumbered(const QString &dir, const QString &pattern, int count, const QByteArray &bytes)
{
    for (int i = 1; i <= count; ++i)
        if (!write(dir + QStringLiteral("/") + pattern.arg(i, 3, 10, QChar(u'0')), bytes))
            return false;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fputs("usage: vukbench-crafted arithmetic|exifthumb|rle|scans DIR\n", stderr);
        return 2;
    }
    const QByteArray kind(argv[1]);
    const QString dir = QFile::decodeName(argv[2]);
    QDir().mkpath(dir);
    using namespace test;

    if (kind == "arithmetic") {
        const QByteArray small = encodeScriptedJpeg(
            quadrants(QSize(16, 16)), {JpegColour::Grey, ScanScript::Simple, 0, true});
        return write(dir + "/huge.jpg", withFrameSize(small, 22000, 22000)) ? 0 : 1;
    }
    if (kind == "exifthumb") {
        ExifOptions exif;
        // Flat grey with its DC in one scan: a bit a block, small enough for an APP1
        // segment (64 KB at most).
        QImage flat(5600, 5600, QImage::Format_RGB32);
        flat.fill(qRgb(120, 120, 120));
        exif.thumbnail = encodeScriptedJpeg(flat, {JpegColour::Grey, ScanScript::DcWhole});
        const QByteArray photo =
            withApp1(encodeJpeg(quadrants(QSize(100, 100))), exifPayload(exif));
        return writeNumbered(dir, QStringLiteral("photo%1.jpg"), 100, photo) ? 0 : 1;
    }
    if (kind == "rle") {
        QList<QRgb> palette;
        for (int i = 0; i < 256; ++i)
            palette.append(qRgb(i, i, i));
        const QByteArray blank = test::rle8Bmp(8192, 8192, palette, QByteArray("\x00\x01", 2));
        return write(dir + "/blank.bmp", blank) ? 0 : 1;
    }
    if (kind == "scans") {
        const QByteArray scans = encodeManyScansJpeg(quadrants(QSize(4000, 4000)), 694);
        return writeNumbered(dir, QStringLiteral("scans%1.jpg"), 20, scans) ? 0 : 1;
    }
    std::fprintf(stderr, "unknown case %s\n", argv[1]);
    return 2;
}
