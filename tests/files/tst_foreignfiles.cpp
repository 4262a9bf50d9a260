// Local
#include "files/albumwriter.h"
#include "files/foreignfiles.h"
#include "files/sheetfile.h"
#include "imaging/thumbnailsheet.h"
#include "tests/support/bmpfixtures.h"
#include "tests/support/bmpforms.h"
#include "tests/support/importfixtures.h"
#include "tests/support/recordfixtures.h"

// Qt
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vuk;
using namespace vuk::test;

namespace {

constexpr QSize SheetSize(ThumbnailSheet::Width, ThumbnailSheet::Height);

} // namespace

class TestForeignFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void asksAboutWhatTheOpenRefuses_data();
    void asksAboutWhatTheOpenRefuses();
    void recordsAndFolders();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    AlbumTarget target() const
    {
        // The folder and the name are each given twice, as encoded bytes and as a QString, and
        // both forms must name the same thing.
        return {QFile::encodeName(m_dir->path()), m_dir->path(), "trip", QStringLiteral("trip")};
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestForeignFiles::init()
{
    // Runs before every test function and every data row, so a trip.bmp written by one row is gone
    // before the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestForeignFiles::asksAboutWhatTheOpenRefuses_data()
{
    QTest::addColumn<QByteArray>("bitmap");
    QTest::addColumn<bool>("foreign");

    const QImage image = pattern(SheetSize);
    QTest::newRow("the sheet the save writes") << encodeSheetBmp(image) << false;
    for (const BmpForm &form : bmpForms(image))
        QTest::newRow(qPrintable(QStringLiteral("sheet, ") + form.name)) << form.bytes << false;
    QTest::newRow("32-bit sheet with masks, top-down")
        << encodeBmp(image, {32, true, true}) << false;
    // A well-formed bitmap is still foreign when it is not a sheet; this one is 40 by 30 pixels.
    QTest::newRow("a photo") << encodeBmp(pattern({40, 30})) << true;
    QTest::newRow("not a bitmap") << QByteArray("GIF89a").append(2000, '\0') << true;
    // Headers of a sheet, pixels that the open refuses.
    QByteArray pastThePalette = encodeBmp(
        image.convertToFormat(QImage::Format_Indexed8, {qRgb(0, 0, 0), qRgb(255, 255, 255)}), {8});
    // The palette has two colours, so 0 and 1 are valid indexes and 2 is the first past the end.
    // BMP rows are padded to four bytes, so the last byte is a pixel only while the sheet's width
    // is a multiple of four.
    pastThePalette[pastThePalette.size() - 1] = char(2);
    QTest::newRow("8 bits naming a colour past the palette") << pastThePalette << true;
    QTest::newRow("RLE8 cut short")
        << bmpFormBytes(image, QStringLiteral("RLE8")).chopped(2) << true;
}

// A NAME.bmp is replaced without a word exactly when the open would read it as a sheet.
void TestForeignFiles::asksAboutWhatTheOpenRefuses()
{
    QFETCH(QByteArray, bitmap);
    QFETCH(bool, foreign);
    QVERIFY(writeFile(path(QStringLiteral("trip.bmp")), bitmap));
    // Checks the row's flag against the decoder first, so that the next comparison ties
    // replacedAlbumFiles to what the decoder accepts.
    QCOMPARE(decodeSheetBmp(bitmap).ok(), !foreign);
    QCOMPARE(replacedAlbumFiles(target()).foreign,
             foreign ? QStringList{QStringLiteral("trip.bmp")} : QStringList());
}

void TestForeignFiles::recordsAndFolders()
{
    // In an empty folder there is nothing to replace.
    QCOMPARE(replacedAlbumFiles(target()).foreign, QStringList());

    QVERIFY(test::writeBytes(path(QStringLiteral("trip.tp")), test::oneImageRecord()));
    const QByteArray sheet = encodeSheetBmp(ThumbnailSheet().image());
    QVERIFY(writeFile(path(QStringLiteral("trip.bmp")), sheet));
    // With a readable record and sheet nothing is foreign, and the album read from the record
    // comes back too.
    const ReplacedFiles album = replacedAlbumFiles(target());
    QCOMPARE(album.foreign, QStringList());
    QVERIFY(album.album == test::oneImageAlbum());

    // A sheet with more after it than any sheet holds is read by no open.
    QVERIFY(writeFile(path(QStringLiteral("trip.bmp")),
                      sheet + QByteArray(MaxSheetFileBytes - sheet.size() + 1, '\0')));
    // The padding makes the file MaxSheetFileBytes + 1 long, one byte over the limit. The record
    // is still valid, so only the bitmap is listed.
    QCOMPARE(replacedAlbumFiles(target()).foreign, QStringList{QStringLiteral("trip.bmp")});

    QVERIFY(test::writeBytes(path(QStringLiteral("trip.tp")), "notes"));
    QVERIFY(writeFile(path(QStringLiteral("trip.bmp")), encodeBmp(pattern({40, 30}))));
    const ReplacedFiles foreign = replacedAlbumFiles(target());
    // The comparison depends on order: the bitmap comes before the record.
    QCOMPARE(foreign.foreign, (QStringList{"trip.bmp", "trip.tp"}));
    QVERIFY(!foreign.album);

    // A folder in a file's place is left to the writer, which refuses it.
    QVERIFY(QFile::remove(path(QStringLiteral("trip.tp"))));
    // The file had to go first, as mkdir fails on a name that is taken. The photo from the step
    // before is still there, so trip.bmp stays listed.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("trip.tp")));
    QCOMPARE(replacedAlbumFiles(target()).foreign, QStringList{QStringLiteral("trip.bmp")});
}

QTEST_GUILESS_MAIN(TestForeignFiles)
#include "tst_foreignfiles.moc"
