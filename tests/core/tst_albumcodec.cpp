#include "core/albumcodec.h"
#include "tests/support/recordfixtures.h"

// Qt
#include <QBuffer>
#include <QTest>

using namespace vuk;

namespace {

// Bytes of one count-and-text field.
QByteArray field(const QByteArray &bytes)
{
    const char count[2] = {char(bytes.size() & 0xFF), char(bytes.size() >> 8)};
    return QByteArray(count, 2) + bytes;
}

} // namespace

class TestAlbumCodec : public QObject
{
    Q_OBJECT

private slots:
    void encodesEmptyRecordAs802ZeroBytes();
    void encodesOneImageExample();
    void storesText_data();
    void storesText();
    void readsText_data();
    void readsText();
    void refusesTooLongText_data();
    void refusesTooLongText();
    void refusesCountOutsideRangeOnWriting();
    void roundTripsFullRecord_data();
    void roundTripsFullRecord();
    void rejectsNonAlbum_data();
    void rejectsNonAlbum();
    void ignoresBytesAfterRecord();
};

void TestAlbumCodec::encodesEmptyRecordAs802ZeroBytes()
{
    const EncodedAlbum encoded = encodeAlbum(AlbumRec());
    QVERIFY2(encoded.ok(), qPrintable(encoded.error));
    QCOMPARE(encoded.bytes, QByteArray(802, '\0'));
}

void TestAlbumCodec::encodesOneImageExample()
{
    const EncodedAlbum encoded = encodeAlbum(test::oneImageAlbum());
    QVERIFY2(encoded.ok(), qPrintable(encoded.error));
    const QByteArray &bytes = encoded.bytes;
    QCOMPARE(bytes.size(), 817);
    QCOMPARE(bytes.mid(0, 7), QByteArray::fromHex("0500") + "a.bmp");
    QCOMPARE(bytes.mid(205, 2), QByteArray::fromHex("8002"));
    QCOMPARE(bytes.mid(405, 2), QByteArray::fromHex("e001"));
    QCOMPARE(bytes.mid(605, 12), QByteArray::fromHex("0a00") + "C:\\p\\a.bmp");
    QCOMPARE(bytes.mid(815, 2), QByteArray::fromHex("0100"));
    QCOMPARE(bytes, test::oneImageRecord());

    QBuffer device;
    device.open(QIODevice::WriteOnly);
    QCOMPARE(writeAlbum(test::oneImageAlbum(), device), QString());
    QCOMPARE(device.data(), test::oneImageRecord());
}

void TestAlbumCodec::storesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored"); // count and bytes

    QTest::newRow("hiragana: count in bytes")
        << QStringLiteral("あ.bmp") << QByteArray::fromHex("060082a02e626d70");
    QTest::newRow("CP932 not Shift_JIS")
        << QStringLiteral("～∥－￢") << QByteArray::fromHex("080081608161817c81ca");
    QTest::newRow("half-width katakana, one byte each")
        << QStringLiteral("ｱﾙﾊﾞﾑ") << QByteArray::fromHex("0500b1d9caded1");
    QTest::newRow("e acute falls back to UTF-8")
        << QStringLiteral("café.jpg") << field("caf\xc3\xa9.jpg");
    QTest::newRow("emoji falls back to UTF-8")
        << QStringLiteral("\U0001F600.jpg") << field("\xf0\x9f\x98\x80.jpg");
    QTest::newRow("wave dash, not the fullwidth tilde")
        << QStringLiteral("\u301C") << field("\xe3\x80\x9c");
}

void TestAlbumCodec::storesText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);

    AlbumRec album;
    album.FileName[0] = text;
    album.FilePath[99] = text;
    const EncodedAlbum encoded = encodeAlbum(album);
    QVERIFY2(encoded.ok(), qPrintable(encoded.error));
    QCOMPARE(encoded.bytes.size(), 802 + 2 * (stored.size() - 2));
    QCOMPARE(encoded.bytes.left(stored.size()), stored);
    QCOMPARE(encoded.bytes.mid(encoded.bytes.size() - 2 - stored.size(), stored.size()), stored);

    AlbumRec back;
    QCOMPARE(decodeAlbum(encoded.bytes, back), QString());
    QCOMPARE(back.FileName[0], text);
    QCOMPARE(back.FilePath[99], text);
}

void TestAlbumCodec::readsText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("CP932 from an older album")
        << QByteArray("\x8e\xca\x90\x5e.bmp") << QStringLiteral("写真.bmp");
    QTest::newRow("UTF-8 with a character CP932 lacks")
        << QByteArray("caf\xc3\xa9") << QStringLiteral("café");
    // Valid both ways: as UTF-8 it would be Ǳ (U+01F1), which CP932 lacks, so UTF-8 wins.
    QTest::newRow("ambiguous bytes go to UTF-8") << QByteArray("\xc7\xb1") << QStringLiteral("Ǳ");
    // As UTF-8 this is あ, which CP932 holds, so the bytes are CP932 first: 亜 U+4E9C is 88 9F.
    QTest::newRow("UTF-8 of CP932 text, not valid CP932")
        << QByteArray("\xe3\x81\x82") << QStringLiteral("あ");
    QTest::newRow("valid as both, UTF-8 holds only CP932 text")
        << QByteArray("\xce\xb1") << QStringLiteral("ﾎｱ");
}

void TestAlbumCodec::readsText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    const QByteArray record = field(bytes) + QByteArray(99 * 2 + 400 + 100 * 2 + 2, '\0');
    AlbumRec album;
    QCOMPARE(decodeAlbum(record, album), QString());
    QCOMPARE(album.FileName[0], text);
}

void TestAlbumCodec::refusesTooLongText_data()
{
    QTest::addColumn<bool>("inPath");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");

    QTest::newRow("65,535 bytes of name") << false << QString(65535, u'a') << true;
    QTest::newRow("65,536 bytes of name") << false << QString(65536, u'a') << false;
    QTest::newRow("65,536 bytes of path") << true << QString(65536, u'a') << false;
    QTest::newRow("32,768 kanji are 65,536 bytes") << false << QString(32768, u'写') << false;
    QTest::newRow("UTF-8 fallback counted in bytes") << true << QString(32768, u'é') << false;
}

void TestAlbumCodec::refusesTooLongText()
{
    QFETCH(bool, inPath);
    QFETCH(QString, text);
    QFETCH(bool, fits);

    AlbumRec album = test::oneImageAlbum();
    (inPath ? album.FilePath : album.FileName)[50] = text;
    const EncodedAlbum encoded = encodeAlbum(album);
    QCOMPARE(encoded.ok(), fits);
    if (fits) {
        QCOMPARE(encoded.bytes.size(), 817 + 65535);
        return;
    }
    QVERIFY(encoded.bytes.isEmpty());
    QVERIFY2(encoded.error.contains(QStringLiteral("51 番目")), qPrintable(encoded.error));

    QBuffer device;
    device.open(QIODevice::WriteOnly);
    QCOMPARE(writeAlbum(album, device), encoded.error);
    QCOMPARE(device.size(), 0);
}

void TestAlbumCodec::refusesCountOutsideRangeOnWriting()
{
    for (const int16_t count : {int16_t(-1), int16_t(101)}) {
        AlbumRec album;
        album.ImgCount = count;
        QVERIFY(!encodeAlbum(album).ok());
    }
}

void TestAlbumCodec::roundTripsFullRecord_data()
{
    QTest::addColumn<int>("count");

    // The tail beyond the count is kept too: an album of 3 saved after one of 10.
    QTest::newRow("0") << 0;
    QTest::newRow("3") << 3;
    QTest::newRow("100") << 100;
}

void TestAlbumCodec::roundTripsFullRecord()
{
    QFETCH(int, count);

    const AlbumRec album = test::fullAlbum(int16_t(count));
    QBuffer device;
    device.open(QIODevice::ReadWrite);
    QCOMPARE(writeAlbum(album, device), QString());
    device.seek(0);
    AlbumRec back;
    QCOMPARE(readAlbum(device, back), QString());
    QVERIFY(back == album);
    QCOMPARE(device.pos(), device.size());
}

void TestAlbumCodec::rejectsNonAlbum_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray example = test::oneImageRecord();
    QByteArray countMinus1 = example;
    countMinus1.replace(815, 2, QByteArray::fromHex("ffff"));
    QByteArray count101 = example;
    count101.replace(815, 2, QByteArray::fromHex("6500"));
    QByteArray badText = example;
    badText.replace(2, 1, "\xff");

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("one byte") << QByteArray(1, '\0');
    QTest::newRow("cut inside the first name") << example.left(4);
    QTest::newRow("cut inside the sizes") << example.left(300);
    QTest::newRow("cut before the count") << example.left(815);
    QTest::newRow("cut inside the count") << example.left(816);
    QTest::newRow("empty record cut by one byte") << QByteArray(801, '\0');
    QTest::newRow("count longer than the file")
        << QByteArray::fromHex("ffff") + QByteArray(900, 'a');
    QTest::newRow("count -1") << countMinus1;
    QTest::newRow("count 101") << count101;
    QTest::newRow("name neither CP932 nor UTF-8") << badText;
}

void TestAlbumCodec::rejectsNonAlbum()
{
    QFETCH(QByteArray, bytes);

    AlbumRec album = test::sentinelAlbum();
    const QString error = decodeAlbum(bytes, album);
    QVERIFY(error.contains(QStringLiteral("アルバムファイルではありません")));
    QVERIFY(album == test::sentinelAlbum());
}

void TestAlbumCodec::ignoresBytesAfterRecord()
{
    // What an older, longer album leaves behind when a shorter one is saved over it in place.
    QBuffer device;
    device.setData(test::oneImageRecord() + encodeAlbum(test::fullAlbum(100)).bytes);
    device.open(QIODevice::ReadOnly);
    AlbumRec album = test::sentinelAlbum();
    QCOMPARE(readAlbum(device, album), QString());
    QVERIFY(album == test::oneImageAlbum());
    QCOMPARE(device.pos(), 817);
}

QTEST_GUILESS_MAIN(TestAlbumCodec)
#include "tst_albumcodec.moc"
