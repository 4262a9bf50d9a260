/*
 * Checks the album record codec by comparing encoded albums with exact bytes and by reading bytes
 * back into AlbumRec. The text tests pin down one rule from both sides: a string is written in
 * code page 932 where that reads back as the same text, and otherwise in UTF-8 behind a mark.
 * encodeAlbum and decodeAlbum work on byte arrays, writeAlbum and readAlbum on a device, and both
 * pairs must agree. Failures come back as error texts, so an empty QString means success.
 */
#include "core/albumcodec.h"
#include "tests/support/recordfixtures.h"

// Qt
#include <QBuffer>
#include <QTest>

using namespace vuk;

namespace {

// An empty record but for its first name, which holds `bytes`.
QByteArray recordNamed(const QByteArray &bytes)
{
    // The other 99 names and 100 paths are bare two-byte counts of 0, the sizes take 400 bytes and
    // the image count 2, so 198 + 400 + 200 + 2 = 800 zero bytes follow the first name. A wrong
    // total would make every row fail or pass for its length instead of its text.
    return test::recordField(bytes) + QByteArray(99 * 2 + 400 + 100 * 2 + 2, '\0');
}

// The mark before a string held in UTF-8.
const QByteArray Mark("\xef\xbb\xbf");

} // namespace

// Qt Test runs the private slots in the order declared. A slot with a _data partner runs once for
// each row of it and takes its values by column name through QFETCH, so the names in both must
// match.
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
    void refusesLoneSurrogate();
    void refusesCountOutsideRangeOnWriting();
    void roundTripsFullRecord_data();
    void roundTripsFullRecord();
    void rejectsNonAlbum_data();
    void rejectsNonAlbum();
    void ignoresBytesAfterRecord();
};

void TestAlbumCodec::encodesEmptyRecordAs802ZeroBytes()
{
    // 100 empty names and 100 empty paths of 2 bytes each, 400 bytes of sizes and a 2-byte count
    // make 200 + 200 + 400 + 2 = 802.
    const EncodedAlbum encoded = encodeAlbum(AlbumRec());
    QVERIFY2(encoded.ok(), qPrintable(encoded.error));
    QCOMPARE(encoded.bytes, QByteArray(802, '\0'));
}

void TestAlbumCodec::encodesOneImageExample()
{
    const EncodedAlbum encoded = encodeAlbum(test::oneImageAlbum());
    QVERIFY2(encoded.ok(), qPrintable(encoded.error));
    const QByteArray &bytes = encoded.bytes;
    // The 802 bytes of an empty record, plus 5 for "a.bmp" and 10 for "C:\p\a.bmp".
    QCOMPARE(bytes.size(), 817);
    QCOMPARE(bytes.mid(0, 7), QByteArray::fromHex("0500") + "a.bmp");
    // The first name takes 2 + 5 bytes and the 99 empty ones 198, so the sizes begin at 7 + 198 =
    // 205. Numbers are little-endian: 80 02 is 0x0280, or 640, and e0 01 at 405 is 480.
    QCOMPARE(bytes.mid(205, 2), QByteArray::fromHex("8002"));
    QCOMPARE(bytes.mid(405, 2), QByteArray::fromHex("e001"));
    // The paths follow 400 bytes of sizes, at 605. This one ends at 617, and 99 empty paths of 2
    // bytes put the image count at 815.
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

    // Five characters, but a count of 6, as あ takes two bytes.
    QTest::newRow("hiragana: count in bytes")
        << QStringLiteral("あ.bmp") << QByteArray::fromHex("060082a02e626d70");
    QTest::newRow("CP932 not Shift_JIS")
        << QStringLiteral("～∥－￢") << QByteArray::fromHex("080081608161817c81ca");
    QTest::newRow("half-width katakana, one byte each")
        << QStringLiteral("ｱﾙﾊﾞﾑ") << QByteArray::fromHex("0500b1d9caded1");
    // Half-width katakana whose code page 932 bytes are also valid UTF-8 ("ñ.bmp", "ý.jpg",
    // "Ұَʐ^.bmp", "Ⱥ.jpg", "ʲ.bmp"): written unmarked, as older albums hold them.
    QTest::newRow("ﾃｱ") << QStringLiteral("ﾃｱ.bmp") << test::recordField("\xc3\xb1.bmp");
    QTest::newRow("ﾃｽ") << QStringLiteral("ﾃｽ.jpg") << test::recordField("\xc3\xbd.jpg");
    QTest::newRow("ﾒｰﾙ写真") << QStringLiteral("ﾒｰﾙ写真.bmp")
                             << test::recordField("\xd2\xb0\xd9\x8e\xca\x90\x5e.bmp");
    QTest::newRow("ﾈｺ") << QStringLiteral("ﾈｺ.jpg") << test::recordField("\xc8\xba.jpg");
    QTest::newRow("ﾊｲ in a path") << QStringLiteral("D:\\ﾈｺ\\ﾊｲ.bmp")
                                  << test::recordField("D:\\\xc8\xba\\\xca\xb2.bmp");
    // é has no code page 932 form, so the whole string goes to UTF-8, not just that character. The
    // count in front covers the three bytes of the mark too.
    QTest::newRow("e acute in marked UTF-8")
        << QStringLiteral("café.jpg") << test::recordField(Mark + "caf\xc3\xa9.jpg");
    QTest::newRow("emoji in marked UTF-8")
        << QStringLiteral("\U0001F600.jpg") << test::recordField(Mark + "\xf0\x9f\x98\x80.jpg");
    QTest::newRow("Hangul in marked UTF-8")
        << QStringLiteral("사진.jpg") << test::recordField(Mark + "\xec\x82\xac\xec\xa7\x84.jpg");
    // Code page 932 gives 81 60 to the fullwidth tilde U+FF5E. Writing the wave dash as those
    // bytes would bring back a different character.
    QTest::newRow("wave dash, not the fullwidth tilde")
        << QStringLiteral("\u301C") << test::recordField(Mark + "\xe3\x80\x9c");
    // U+FEFF in UTF-8 is the same three bytes as the mark. The first copy is the mark and is
    // dropped on reading, the second is part of the name.
    QTest::newRow("a name that begins with U+FEFF keeps it")
        << QStringLiteral("\uFEFFa.jpg") << test::recordField(Mark + Mark + "a.jpg");
    // As a name written on Windows holds them: back to the same bytes.
    QTest::newRow("the single bytes 80, A0, FD, FE, FF")
        << QStringLiteral("\u0080\uF8F0\uF8F1\uF8F2\uF8F3写真.bmp")
        << test::recordField("\x80\xa0\xfd\xfe\xff\x8e\xca\x90\x5e.bmp");
    // In code page 932 this would be C3 A0, which a reader takes for à when no mark stands before
    // it, so the writer must choose the marked form although every character has a code.
    QTest::newRow("ﾃ and U+F8F0, whose bytes are UTF-8 à, in marked UTF-8")
        << QStringLiteral("ﾃ\uF8F0.jpg")
        << test::recordField(Mark + "\xef\xbe\x83\xef\xa3\xb0.jpg");
}

void TestAlbumCodec::storesText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);

    AlbumRec album;
    // The first name and the last path sit at the two ends of the text fields, so a wrong length
    // in either shifts everything between them.
    album.FileName[0] = text;
    album.FilePath[99] = text;
    const EncodedAlbum encoded = encodeAlbum(album);
    QVERIFY2(encoded.ok(), qPrintable(encoded.error));
    // The 802 bytes already hold the two counts, and `stored` includes its own, hence the 2 taken
    // off each time.
    QCOMPARE(encoded.bytes.size(), 802 + 2 * (stored.size() - 2));
    QCOMPARE(encoded.bytes.left(stored.size()), stored);
    // The last path ends just before the 2-byte image count that closes the record.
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
    // Unmarked bytes are code page 932 wherever they are valid there, UTF-8 or not.
    QTest::newRow("unmarked UTF-8 that is valid CP932")
        << QByteArray("caf\xc3\xa9.jpg") << QStringLiteral("cafﾃｩ.jpg");
    QTest::newRow("valid both ways, Ǳ in UTF-8") << QByteArray("\xc7\xb1") << QStringLiteral("ﾇｱ");
    // E3 81 is a kanji in CP932 and the 82 after it leads nothing: not CP932, so UTF-8.
    QTest::newRow("unmarked UTF-8 that is not CP932")
        << QByteArray("\xe3\x81\x82") << QStringLiteral("あ");
    QTest::newRow("marked UTF-8 of text CP932 holds")
        << Mark + "\xe3\x81\x82" << QStringLiteral("あ");
    QTest::newRow("the mark alone") << Mark << QString();
    // C3 A0 is also ﾃ and the single byte A0: UTF-8 of an older album, for text that code
    // page 932 cannot hold.
    QTest::newRow("unmarked UTF-8 of à") << QByteArray("\xc3\xa0.jpg") << QStringLiteral("à.jpg");
    // C3 could open a UTF-8 character, but FD cannot occur in UTF-8, so the bytes are read as code
    // page 932: ﾃ and the single byte FD.
    QTest::newRow("a single byte after a lead byte of UTF-8")
        << QByteArray("\xc3\xfd.jpg") << QStringLiteral("ﾃ\uF8F1.jpg");
}

void TestAlbumCodec::readsText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    AlbumRec album;
    QCOMPARE(decodeAlbum(recordNamed(bytes), album), QString());
    QCOMPARE(album.FileName[0], text);
}

void TestAlbumCodec::refusesTooLongText_data()
{
    QTest::addColumn<bool>("inPath");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");

    // The largest length that the two-byte count can hold.
    QTest::newRow("65,535 bytes of name") << false << QString(65535, u'a') << true;
    QTest::newRow("65,536 bytes of name") << false << QString(65536, u'a') << false;
    QTest::newRow("65,536 bytes of path") << true << QString(65536, u'a') << false;
    QTest::newRow("32,768 kanji are 65,536 bytes") << false << QString(32768, u'写') << false;
    QTest::newRow("UTF-8 counted in bytes") << true << QString(32768, u'é') << false;
    // 32,766 × 2 = 65,532 bytes and 3 for the mark make exactly 65,535. The next row adds one byte
    // and no longer fits.
    QTest::newRow("65,532 bytes of UTF-8 and the mark") << false << QString(32766, u'é') << true;
    QTest::newRow("65,533 bytes of UTF-8 and the mark")
        << false << QString(32766, u'é') + u'a' << false;
}

void TestAlbumCodec::refusesTooLongText()
{
    QFETCH(bool, inPath);
    QFETCH(QString, text);
    QFETCH(bool, fits);

    // Index 50 is empty in this album, so the new text adds its full length to the 817 bytes. The
    // error counts images from 1, hence "51 番目" below.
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
    // The device gets nothing when encoding fails, so a refused album leaves no partial record.
    QCOMPARE(writeAlbum(album, device), encoded.error);
    QCOMPARE(device.size(), 0);
}

void TestAlbumCodec::refusesLoneSurrogate()
{
    AlbumRec album;
    // Half a surrogate pair can be written neither in code page 932 nor in UTF-8. Index 3 is
    // reported as the fourth image.
    album.FilePath[3] = QStringLiteral("a") + QChar(0xD800);
    const EncodedAlbum encoded = encodeAlbum(album);
    QVERIFY(encoded.bytes.isEmpty());
    QVERIFY2(encoded.error.contains(QStringLiteral("4 番目の画像のパス")),
             qPrintable(encoded.error));
}

void TestAlbumCodec::refusesCountOutsideRangeOnWriting()
{
    // The nearest values outside 0 to 100.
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
    // Writing left the position at the end of the record.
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
    // 815 is where the count of the one-image record begins; ff ff is -1 and 65 00 is 101.
    countMinus1.replace(815, 2, QByteArray::fromHex("ffff"));
    QByteArray count101 = example;
    count101.replace(815, 2, QByteArray::fromHex("6500"));
    QByteArray badText = example;
    // Offset 2 is the "a" after the count. In code page 932, "." cannot follow 82, and in UTF-8 no
    // character begins with 82. The length stays the same, so just the text is wrong.
    badText.replace(2, 1, "\x82"); // a lead byte before "."

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("one byte") << QByteArray(1, '\0');
    // The count promises 5 bytes and 2 are there.
    QTest::newRow("cut inside the first name") << example.left(4);
    QTest::newRow("cut inside the sizes") << example.left(300);
    QTest::newRow("cut before the count") << example.left(815);
    QTest::newRow("cut inside the count") << example.left(816);
    QTest::newRow("empty record cut by one byte") << QByteArray(801, '\0');
    // The count claims 65,535 bytes where 900 follow.
    QTest::newRow("count longer than the file")
        << QByteArray::fromHex("ffff") + QByteArray(900, 'a');
    QTest::newRow("count -1") << countMinus1;
    QTest::newRow("count 101") << count101;
    QTest::newRow("name neither CP932 nor UTF-8") << badText;
    QTest::newRow("unmarked name cut inside a character") << recordNamed("ab\xe3");
    QTest::newRow("marked name cut inside a character") << recordNamed(Mark + "ab\xe3");
    // Without the mark, FF would be a code page 932 single byte. Once the mark is there, no other
    // reading is tried.
    QTest::newRow("marked name not UTF-8") << recordNamed(Mark + "\xff");
    QTest::newRow("marked CP932") << recordNamed(Mark + "\x82\xa0");
}

void TestAlbumCodec::rejectsNonAlbum()
{
    QFETCH(QByteArray, bytes);

    // Recognisable contents that a failed decode must leave untouched.
    AlbumRec album = test::sentinelAlbum();
    const QString error = decodeAlbum(bytes, album);
    QVERIFY(error.contains(QStringLiteral("アルバムファイルではありません")));
    QVERIFY(album == test::sentinelAlbum());
}

void TestAlbumCodec::ignoresBytesAfterRecord()
{
    // What an older, longer album leaves behind when a shorter one is saved over it in place.
    QBuffer device;
    // QBuffer ignores setData() once it is open, so the data goes in first.
    device.setData(test::oneImageRecord() + encodeAlbum(test::fullAlbum(100)).bytes);
    device.open(QIODevice::ReadOnly);
    AlbumRec album = test::sentinelAlbum();
    QCOMPARE(readAlbum(device, album), QString());
    QVERIFY(album == test::oneImageAlbum());
    // Reading stops right after the record's 817 bytes.
    QCOMPARE(device.pos(), 817);
}

QTEST_GUILESS_MAIN(TestAlbumCodec)
#include "tst_albumcodec.moc"
