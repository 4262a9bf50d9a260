// Local
#include "files/albumwriter.h"
#include "files/foreignfiles.h"
#include "files/sheetfile.h"
#include "imaging/thumbnailsheet.h"
#include "tests/support/bmpfixtures.h"
#include "tests/support/importfixtures.h"
#include "tests/support/recordfixtures.h"

// Qt
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

using namespace vuk;
using namespace vuk::test;

namespace {

constexpr QSize SheetSize(ThumbnailSheet::Width, ThumbnailSheet::Height);

QByteArray patched32(QByteArray bytes, int at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

// 400 x 1600 as 8-bit runs: each row one run of 255 pixels and one of 145, then its end.
QByteArray rleOfTheSheetsSize()
{
    QByteArray row("\xff\x00\x91\x00\x00\x00", 6);
    QByteArray stream = row.repeated(ThumbnailSheet::Height);
    stream.append("\x00\x01", 2);
    return rle8Bmp(SheetSize.width(), SheetSize.height(), {qRgb(0, 0, 0), qRgb(255, 255, 255)},
                   stream);
}

// 400 x 1600 at 16 bits (5-5-5), all black.
QByteArray sixteenBitsOfTheSheetsSize()
{
    QByteArray bytes = claimingBmp(SheetSize.width(), SheetSize.height(),
                                   FileHeaderBytes + InfoHeaderBytes + 800 * SheetSize.height());
    qToLittleEndian<quint16>(16, bytes.data() + 28);
    return bytes;
}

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
        return {QFile::encodeName(m_dir->path()), m_dir->path(), "trip", QStringLiteral("trip")};
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestForeignFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestForeignFiles::asksAboutWhatTheOpenRefuses_data()
{
    QTest::addColumn<QByteArray>("bitmap");
    QTest::addColumn<bool>("foreign");

    const QImage image = pattern(SheetSize);
    const QByteArray masked = encodeBmp(image, {32, false, true});
    QTest::newRow("the sheet the save writes") << encodeSheetBmp(image) << false;
    QTest::newRow("32-bit sheet") << encodeBmp(image, {32}) << false;
    QTest::newRow("32-bit sheet with masks, top-down")
        << encodeBmp(image, {32, true, true}) << false;
    QTest::newRow("a photo") << encodeBmp(pattern({40, 30})) << true;
    QTest::newRow("not a bitmap") << QByteArray("GIF89a").append(2000, '\0') << true;
    QTest::newRow("8-bit of the sheet's size")
        << encodeBmp(image.convertToFormat(QImage::Format_Indexed8), {8}) << true;
    QTest::newRow("run-length coded, of the sheet's size") << rleOfTheSheetsSize() << true;
    QTest::newRow("16-bit of the sheet's size") << sixteenBitsOfTheSheetsSize() << true;
    QTest::newRow("32-bit with a broken mask")
        << patched32(masked, FileHeaderBytes + InfoHeaderBytes, 0x00f0f000) << true;
}

// A NAME.bmp is replaced without a word exactly when the open would read it as a sheet.
void TestForeignFiles::asksAboutWhatTheOpenRefuses()
{
    QFETCH(QByteArray, bitmap);
    QFETCH(bool, foreign);
    QVERIFY(writeFile(path(QStringLiteral("trip.bmp")), bitmap));
    QCOMPARE(decodeSheetBmp(bitmap).ok(), !foreign);
    QCOMPARE(foreignAlbumFiles(target()),
             foreign ? QStringList{QStringLiteral("trip.bmp")} : QStringList());
}

void TestForeignFiles::recordsAndFolders()
{
    QCOMPARE(foreignAlbumFiles(target()), QStringList());

    QVERIFY(test::writeBytes(path(QStringLiteral("trip.tp")), test::oneImageRecord()));
    QVERIFY(writeFile(path(QStringLiteral("trip.bmp")), encodeSheetBmp(ThumbnailSheet().image())));
    QCOMPARE(foreignAlbumFiles(target()), QStringList());

    QVERIFY(test::writeBytes(path(QStringLiteral("trip.tp")), "notes"));
    QVERIFY(writeFile(path(QStringLiteral("trip.bmp")), encodeBmp(pattern({40, 30}))));
    QCOMPARE(foreignAlbumFiles(target()), (QStringList{"trip.bmp", "trip.tp"}));

    // A folder in a file's place is left to the writer, which refuses it.
    QVERIFY(QFile::remove(path(QStringLiteral("trip.tp"))));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("trip.tp")));
    QCOMPARE(foreignAlbumFiles(target()), QStringList{QStringLiteral("trip.bmp")});
}

QTEST_GUILESS_MAIN(TestForeignFiles)
#include "tst_foreignfiles.moc"
