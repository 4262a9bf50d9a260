// Writes the fuzz targets' first corpus, one folder per target, made with the tests' own
// fixtures: sound files of every kind the readers take, and some broken at known places.
//
//   vukfuzz-seeds FOLDER     writes FOLDER/record, FOLDER/bmp, FOLDER/jpeg, FOLDER/exif,
//                            FOLDER/names, FOLDER/journal, FOLDER/leftovers, FOLDER/sheet

#include "core/albumcodec.h"
#include "files/albumtemp.h"
#include "files/commitjournal.h"
#include "files/fileidentity.h"
#include "files/fnv1a.h"
#include "files/lowerhex.h"
#include "files/sheetfile.h"
#include "fuzz/folderimage.h"
#include "imaging/thumbnailsheet.h"
#include "tests/support/bmpfixtures.h"
#include "tests/support/colourfixtures.h"
#include "tests/support/jpegfixtures.h"
#include "tests/support/recordfixtures.h"

#include <QDir>

#include <cstdio>

using namespace vuk;
using namespace vuk::test;

namespace {

// Collects the seeds of one target in one folder. A failure is remembered rather than acted on, so
// the remaining seeds are still written and main() can report it in its exit code.
class Corpus
{
public:
    // Makes the folder with its missing parents. A folder that cannot be made shows up later, when
    // add() fails to write into it.
    Corpus(const QString &root, const QString &target) : m_dir(root + QLatin1Char('/') + target)
    {
        QDir().mkpath(m_dir);
    }

    void add(const QString &label, const QByteArray &bytes)
    {
        // The running number, padded to three digits, keeps files apart when labels repeat: the
        // first record is 001-one-image.
        const QString path = QStringLiteral("%1/%2-%3")
                                 .arg(m_dir)
                                 .arg(++m_count, 3, 10, QLatin1Char('0'))
                                 .arg(label);
        // Empty bytes count as a failure and are not written, so a fixture that came to nothing
        // cannot pass unnoticed. The number is used up all the same.
        if (bytes.isEmpty() || !writeFile(path, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            m_failed = true;
        }
    }
    bool failed() const { return m_failed; }

private:
    QString m_dir;
    int m_count = 0;
    bool m_failed = false;
};

// Takes the encoder's bytes without asking for its verdict; if they came back empty, Corpus::add()
// would report the failure.
QByteArray record(const AlbumRec &album)
{
    return encodeAlbum(album).bytes;
}

// The first four are whole records; the last lacks its final byte, to lead the reader into its
// failing path.
void records(Corpus &out)
{
    out.add(QStringLiteral("one-image"), test::oneImageRecord());
    out.add(QStringLiteral("full"), record(test::fullAlbum(100)));
    out.add(QStringLiteral("sentinel"), record(test::sentinelAlbum()));
    out.add(QStringLiteral("empty"), record(AlbumRec()));
    out.add(QStringLiteral("cut"), test::oneImageRecord().chopped(1));
}

// Needs at least two colours, because the ramps divide by colours - 1. Red climbs from 0 to 255
// while green falls, so the entries differ: two colours give (0, 255, 0) and (255, 0, 37).
QImage paletted(const QSize &size, int colours)
{
    QList<QRgb> palette;
    for (int i = 0; i < colours; ++i)
        palette.append(qRgb(i * 255 / (colours - 1), 255 - i * 255 / (colours - 1), i * 37 % 256));
    // The conversion picks from the given palette, so each index stays below `colours` and fits
    // the bit depth the caller stores it in.
    return pattern(size).convertToFormat(QImage::Format_Indexed8, palette);
}

void bmps(Corpus &out)
{
    const QSize size(13, 7); // odd, so that rows carry padding
    for (const int bits : {1, 4, 8}) {
        out.add(QStringLiteral("pal%1").arg(bits), encodeBmp(paletted(size, 1 << bits), {bits}));
        out.add(QStringLiteral("pal%1-topdown").arg(bits),
                encodeBmp(paletted(size, 1 << bits), {bits, true}));
    }
    out.add(QStringLiteral("rgb24"), encodeBmp(pattern(size)));
    out.add(QStringLiteral("rgb24-topdown"), encodeBmp(pattern(size), {24, true}));
    out.add(QStringLiteral("rgb32"), encodeBmp(pattern(size), {32}));
    QImage translucent = pattern(size).convertToFormat(QImage::Format_ARGB32);
    translucent.setPixel(3, 3, qRgba(200, 10, 10, 128));
    out.add(QStringLiteral("argb32"), encodeBmp(translucent, {32, false, true}));
    out.add(QStringLiteral("wide"), encodeBmp(pattern(QSize(300, 2))));

    const QList<QRgb> palette = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    // A run, a literal, an end of line, a skip, a run, the end of the bitmap.
    const QByteArray stream = QByteArray::fromHex("0301"
                                                  "0003020103"
                                                  "0000"
                                                  "00020101"
                                                  "0202"
                                                  "0001");
    out.add(QStringLiteral("rle8"), rle8Bmp(8, 4, palette, stream));
    out.add(QStringLiteral("rle8-no-end"), rle8Bmp(8, 4, palette, stream.chopped(2)));
    // The colour spaces of a V5 header: a profile embedded, a calibration, a linked name.
    const QByteArray adobe = adobeRgbProfile();
    out.add(QStringLiteral("v5-embedded"), encodeV5Bmp(pattern(size), {0x4D424544, {}, {}, adobe}));
    out.add(QStringLiteral("v5-embedded-pal8"),
            encodeV5Bmp(paletted(size, 256), {0x4D424544, {}, {}, adobe}, 8));
    const QList<qint32> endpoints = {687194767, 354334802, 32212255, 225485783, 762356858,
                                     85899346,  161061274, 64424509, 848256041};
    out.add(QStringLiteral("v5-calibrated"),
            encodeV5Bmp(pattern(size), {0, endpoints, {144128, 144128, 144128}, {}}));
    out.add(QStringLiteral("v5-linked"),
            encodeV5Bmp(pattern(size), {0x4C494E4B, {}, {}, QByteArray("C:\\x.icc\0", 9)}));
    out.add(QStringLiteral("claiming"), claimingBmp(4000, 3000, 200));
    out.add(QStringLiteral("cut"), encodeBmp(pattern(size)).chopped(5));
}

// Keeps the first two thirds, rounded down: 1000 bytes become 666. The cut falls by proportion,
// not at a marker.
QByteArray cut(const QByteArray &jpeg)
{
    return jpeg.left(jpeg.size() * 2 / 3);
}

void jpegs(Corpus &out)
{
    const QImage photo = pattern(QSize(48, 32));
    for (int sampling = 0; sampling <= 5; ++sampling) { // 4:4:4, 4:2:2, 4:2:0, grey, 4:4:0, 4:1:1
        out.add(QStringLiteral("sampling%1").arg(sampling), encodeJpeg(photo, {sampling, 80}));
        out.add(QStringLiteral("sampling%1-progressive").arg(sampling),
                encodeJpeg(photo, {sampling, 80, true}));
    }
    out.add(QStringLiteral("restarts"), encodeJpeg(photo, {2, 80, false, 1}));
    out.add(QStringLiteral("restarts-progressive"), encodeJpeg(photo, {1, 80, true, 1}));
    out.add(QStringLiteral("cmyk"), encodeCmykJpeg(pattern(QSize(16, 16))));
    out.add(QStringLiteral("many-scans"), encodeManyScansJpeg(pattern(QSize(16, 8)), 2));
    out.add(QStringLiteral("odd-size"), encodeJpeg(pattern(QSize(17, 9)), {2, 60}));

    // A photo whose EXIF thumbnail is large enough for an 80 × 80 box, in every orientation.
    const QByteArray large = encodeJpeg(quadrants(QSize(320, 240)), {2, 30});
    const QByteArray thumb = encodeJpeg(quadrants(QSize(160, 120)), {2, 30});
    for (int orientation = 1; orientation <= 8; ++orientation) {
        out.add(QStringLiteral("exif-orientation%1").arg(orientation),
                withApp1(encodeJpeg(photo, {2, 60}),
                         exifPayload({orientation, {}, orientation % 2 == 0})));
    }
    out.add(QStringLiteral("exif-thumbnail"), withApp1(large, exifPayload({6, thumb, false})));
    out.add(QStringLiteral("comment"), withSegment(encodeJpeg(photo, {2, 60}), 0xFE, "comment"));
    out.add(QStringLiteral("frame-larger"), withFrameSize(encodeJpeg(photo, {2, 60}), 96, 64));
    out.add(QStringLiteral("frame-smaller"), withFrameSize(encodeJpeg(photo, {2, 60}), 24, 16));
    out.add(QStringLiteral("cut"), cut(encodeJpeg(photo, {2, 80})));
    out.add(QStringLiteral("cut-progressive"), cut(encodeJpeg(photo, {2, 80, true})));

    // Embedded ICC profiles, whole and in chunks out of order, and the preview of a
    // photo that has one.
    const QByteArray plain = encodeJpeg(photo, {2, 60});
    out.add(QStringLiteral("icc-adobe"), withIccProfile(plain, adobeRgbProfile()));
    out.add(QStringLiteral("icc-p3-chunks"),
            withIccProfile(plain, displayP3Profile(), 200, {3, 1, 2}));
    out.add(QStringLiteral("icc-grey"), withIccProfile(encodeJpeg(photo, {3, 60}), greyProfile()));
    out.add(QStringLiteral("icc-preview"),
            withIccProfile(withApp1(large, exifPayload({1, thumb, false})), adobeRgbProfile()));
}

// The seeds here are bare EXIF payloads, without the JPEG that jpegs() wraps around them.
void exifs(Corpus &out)
{
    const QByteArray thumb = encodeJpeg(quadrants(QSize(16, 12)), {2, 30});
    for (int orientation = 1; orientation <= 8; ++orientation)
        out.add(QStringLiteral("orientation%1").arg(orientation),
                exifPayload({orientation, {}, false}));
    out.add(QStringLiteral("thumbnail"), exifPayload({3, thumb, false}));
    out.add(QStringLiteral("thumbnail-big-endian"), exifPayload({8, thumb, true}));
    // Starts from a payload with a thumbnail, so that there is a link to IFD1 to overwrite. Offset
    // 8 is just past the TIFF header, where IFD0 begins; a reader that follows links without a
    // limit would go round for ever.
    QByteArray looping = exifPayload({1, thumb, false});
    putTiff32(looping, TiffIfd1OffsetAt, 8); // IFD1 is IFD0
    out.add(QStringLiteral("looping"), looping);
}

// Entries holding a NUL give their length, because the plain constructor stops at the first NUL:
// "*.jpg", the NUL and "photo.JPEG" make 5 + 1 + 10 = 16. Change the count together with the text.
// The U+FEFF entry is split in two because the b of "bom" would otherwise be read as another digit
// of the hex escape.
void names(Corpus &out)
{
    // The name's bytes; a NUL byte puts a listing pattern before them.
    const QList<QByteArray> all = {
        "a.bmp",
        "\xe5\x86\x99\xe7\x9c\x9f.jpg",         // 写真 in UTF-8
        "\x8e\xca\x90\x5e.jpg",                 // 写真 in code page 932
        "\xc3\xb1.bmp",                         // ﾃｱ in code page 932, ñ in UTF-8
        "\x81\x60\xed\x40\xfa\x5c.jpg",         // ～ and a character with two codes
        "\xff\xfe.bmp",                         // neither
        "ab\xe3\x81",                           // cut inside a character
        "\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80", // overlong, surrogate, past U+10FFFF
        "\xef\xbb\xbf"
        "bom.jpg",                     // a leading U+FEFF
        "\x1b[31mred\x7f\xc2\x9b.jpg", // terminal controls
        "gpj\xe2\x80\xae.exe",         // a right-to-left override
        "bad\\xff.jpg",                // spelled like an escape
        "folder/\x82\xa0/img.bmp",     // a path
        ".hidden.jpg",
        QByteArray("*.jpg\0photo.JPEG", 16), // .jpeg counts as .jpg
        QByteArray("*.bmp; *.JPG \0x.Bmp", 19),
        QByteArray("?*?.b?p\0img10.bmp", 17),
        QByteArray("\xe5\x86\x99*\0\xe5\x86\x99.jpg", 12),
    };
    // The bytes cannot serve as file names, since some hold a slash or a NUL; the number alone
    // tells the files apart. An entry inserted in the middle renumbers those after it.
    for (int i = 0; i < all.size(); ++i)
        out.add(QStringLiteral("name"), all[i]);
}

QImage sheetImage()
{
    ThumbnailSheet sheet;
    QImage block(ThumbnailSheet::SlotSize, ThumbnailSheet::SlotSize, QImage::Format_RGB32);
    for (int i = 0; i < 3; ++i) {
        block.fill(qRgb(60 * i, 200 - 50 * i, 90));
        sheet.putThumbnail(i, block);
    }
    return sheet.image();
}

void sheets(Corpus &out)
{
    const QByteArray written = encodeSheetBmp(sheetImage());
    out.add(QStringLiteral("written"), written);
    const QImage picture = pattern(QSize(ThumbnailSheet::Width, ThumbnailSheet::Height));
    out.add(QStringLiteral("rgb32"), encodeBmp(picture, {32}));
    out.add(QStringLiteral("topdown"), encodeBmp(picture, {24, true}));
    out.add(QStringLiteral("cut"), written.chopped(100));
}

// The journal of a commit of the album "trip" over an old pair, of both forms.
QList<JournalEntry> commitEntries()
{
    const QByteArray prefix = albumTempPrefix("trip");
    const QByteArray sheet = encodeSheetBmp(sheetImage());
    return {
        {"trip.bmp", prefix + "00000001.tmp", 11, identityOf(sheet), prefix + "00000003.tmp",
         identityOf("old sheet"), 1000},
        {"trip.tp", prefix + "00000002.tmp", 12, identityOf(test::oneImageRecord()), {}, {}, -1}};
}

void journals(Corpus &out)
{
    const QByteArray present = encodeJournal(commitEntries());
    out.add(QStringLiteral("present"), present);
    out.add(QStringLiteral("cut"), present.chopped(3));
    // The first form: target, temporary, inode, backup.
    QByteArray first = "vuk-intent 1\n";
    for (const JournalEntry &e : commitEntries())
        first += e.target.toHex() + '\t' + e.temporary.toHex() + '\t' +
                 QByteArray::number(qulonglong(e.inode)) + '\t' +
                 (e.backup.isEmpty() ? QByteArray("-") : e.backup.toHex()) + '\n';
    out.add(QStringLiteral("first-form"), first + "end " + hex8(fnv1a(first)) + '\n');
}

// Folders as a save leaves them: a commit between its renames with its intent, the same
// being rolled back, and temporaries and links beside a pair.
void leftovers(Corpus &out)
{
    using fuzz::PlannedFile;
    // Names by their place in fuzz::plannedName's table: 0 trip.tp, 1 trip.bmp, then the
    // temporaries .tmp 6-9, .intent 10-13, .undo 14-17.
    const QList<PlannedFile> pair{{0, PlannedFile::Regular, false, test::oneImageRecord()},
                                  {1, PlannedFile::Regular, false, "old sheet"}};
    // The record from 6 with its old file kept in 8, the sheet from 7 with none kept.
    const QByteArray recipe("\x00\x06\x11\x01\x07\x00", 6);
    QList<PlannedFile> between = pair;
    between += {{6, PlannedFile::Regular, false, "new record"},
                {7, PlannedFile::Regular, false, "new sheet"},
                {8, PlannedFile::Regular, false, test::oneImageRecord()},
                {10, PlannedFile::Regular, true, recipe}};
    out.add(QStringLiteral("intent"), fuzz::encodeFolderImage(between));
    QList<PlannedFile> undo = between;
    undo.last().name = 14;
    out.add(QStringLiteral("undo"), fuzz::encodeFolderImage(undo));
    QList<PlannedFile> strays = pair;
    strays += {{6, PlannedFile::Regular, false, "stray"},
               {7, PlannedFile::Link, false, {}},
               {11, PlannedFile::Fifo, false, {}},
               {2, PlannedFile::Regular, false, "the user's"}};
    out.add(QStringLiteral("strays"), fuzz::encodeFolderImage(strays));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vukfuzz-seeds FOLDER\n");
        return 2;
    }
    const QString root = QFile::decodeName(argv[1]);
    Corpus record(root, QStringLiteral("record")), bmp(root, QStringLiteral("bmp")),
        jpeg(root, QStringLiteral("jpeg")), exif(root, QStringLiteral("exif")),
        name(root, QStringLiteral("names")), journal(root, QStringLiteral("journal")),
        leftover(root, QStringLiteral("leftovers")), sheet(root, QStringLiteral("sheet"));
    records(record);
    bmps(bmp);
    jpegs(jpeg);
    exifs(exif);
    names(name);
    journals(journal);
    leftovers(leftover);
    sheets(sheet);
    return record.failed() || bmp.failed() || jpeg.failed() || exif.failed() || name.failed() ||
           journal.failed() || leftover.failed() || sheet.failed();
}
