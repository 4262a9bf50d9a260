/*
 * Checks the strict conversion between QString and code page 932 in both directions. encodeCp932
 * and decodeCp932 return an optional that is empty when any part of the input has no exact
 * counterpart, so nothing is replaced or dropped quietly. The rows follow the mapping of Windows,
 * including five single bytes that other converters refuse.
 */
#include "core/cp932.h"

// Qt
#include <QTest>

using namespace vuk;

class TestCp932 : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void refusesCharactersWithoutCp932Form_data();
    void refusesCharactersWithoutCp932Form();
    void refusesInvalidBytes_data();
    void refusesInvalidBytes();
    void decodesAliasesOfOneCharacter();
};

void TestCp932::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // Empty input succeeds with an empty value, which differs from the nullopt of a refusal.
    QTest::newRow("empty") << QString() << QByteArray();
    // 5C and 7E stay backslash and tilde; read as yen sign and overline, they would break Windows
    // paths.
    QTest::newRow("ascii, backslash and tilde kept")
        << QStringLiteral("C:\\p\\a~1.bmp") << QByteArray("C:\\p\\a~1.bmp");
    QTest::newRow("hiragana") << QStringLiteral("あ.bmp") << QByteArray("\x82\xA0.bmp");
    QTest::newRow("half-width katakana")
        << QStringLiteral("ｶﾞｿﾞｳ") << QByteArray("\xB6\xDE\xBF\xDE\xB3");
    // Where code page 932 parts from plain Shift_JIS.
    QTest::newRow("fullwidth tilde") << QStringLiteral("\uFF5E") << QByteArray("\x81\x60");
    QTest::newRow("parallel to") << QStringLiteral("\u2225") << QByteArray("\x81\x61");
    QTest::newRow("fullwidth hyphen-minus") << QStringLiteral("\uFF0D") << QByteArray("\x81\x7C");
    QTest::newRow("fullwidth not sign") << QStringLiteral("\uFFE2") << QByteArray("\x81\xCA");
    QTest::newRow("NEC circled one") << QStringLiteral("\u2460") << QByteArray("\x87\x40");
    // The second byte 5C is also the backslash, so a pair has to be taken whole before looking for
    // ASCII.
    QTest::newRow("IBM extension kanji") << QStringLiteral("\u7E8A") << QByteArray("\xFA\x5C");
    QTest::newRow("user-defined area") << QStringLiteral("\uE000") << QByteArray("\xF0\x40");
    // The single bytes that Windows maps where glibc maps nothing; 80 and A0 are also the
    // second byte of ÷ (81 80) and あ (82 A0).
    QTest::newRow("the five single bytes") << QStringLiteral("a\u0080\uF8F0\uF8F1\uF8F2\uF8F3.bmp")
                                           << QByteArray("a\x80\xA0\xFD\xFE\xFF.bmp");
    // Read from the left: 81 80, 80, 82 A0, A0, FF, 81 80. The same 80 and A0 are once a second
    // byte and once a character, so searching for them without following the pairs would split ÷
    // and あ.
    QTest::newRow("the single bytes beside two-byte characters")
        << QStringLiteral("\u00F7\u0080\u3042\uF8F0\uF8F3\u00F7")
        << QByteArray("\x81\x80\x80\x82\xA0\xA0\xFF\x81\x80");
    QTest::newRow("one single byte alone") << QStringLiteral("\uF8F2") << QByteArray("\xFE");
}

void TestCp932::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // Each row is checked both ways, so the rows hold just codes that are also the ones written.
    QCOMPARE(encodeCp932(text), std::optional<QByteArray>(bytes));
    QCOMPARE(decodeCp932(bytes), std::optional<QString>(text));
}

void TestCp932::refusesCharactersWithoutCp932Form_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("latin e acute") << QStringLiteral("café.jpg");
    QTest::newRow("emoji") << QStringLiteral("a\U0001F600.jpg");
    QTest::newRow("wave dash") << QStringLiteral("\u301C");
    // 81 7C belongs to the fullwidth hyphen-minus U+FF0D, so this similar sign is refused instead
    // of being folded into it.
    QTest::newRow("minus sign") << QStringLiteral("\u2212");
    QTest::newRow("yen sign") << QStringLiteral("\u00A5");
    QTest::newRow("replacement character") << QStringLiteral("\uFFFD");
    QTest::newRow("lone surrogate") << (QStringLiteral("a") + QChar(0xD800));
    // Beside the characters of the five single bytes, and other private-use ones.
    QTest::newRow("U+0081") << QStringLiteral("\u0081");
    QTest::newRow("U+F8EF") << QStringLiteral("\uF8EF");
    QTest::newRow("U+F8F4") << QStringLiteral("\uF8F4");
    // The area has 10 lead bytes, F0 to F9, with 188 second bytes each: 1,880 characters, U+E000
    // to U+E757.
    QTest::newRow("U+E758, past the user-defined area") << QStringLiteral("\uE758");
}

void TestCp932::refusesCharactersWithoutCp932Form()
{
    QFETCH(QString, text);
    // One bad character refuses the whole text; the good part is not returned.
    QCOMPARE(encodeCp932(text), std::nullopt);
}

void TestCp932::refusesInvalidBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("lead byte at the end") << QByteArray("a\x82");
    QTest::newRow("bad trail byte") << QByteArray("\x82\x20");
    // Second bytes end at FC, so FD after a lead byte is an error although it is valid alone.
    QTest::newRow("single byte FD as a second byte") << QByteArray("\x81\xFD");
    // Accepting A0 must not stop the check of the bytes after it.
    QTest::newRow("a bad pair after a single byte") << QByteArray("\xA0\x82\x20");
    QTest::newRow("lead byte at the end after a single byte") << QByteArray("\xFF\x82");
}

void TestCp932::refusesInvalidBytes()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(decodeCp932(bytes), std::nullopt);
}

void TestCp932::decodesAliasesOfOneCharacter()
{
    // ￢ has three codes (JIS, NEC-selected IBM, IBM); all read back, the JIS one is written.
    for (const char *code : {"\x81\xCA", "\xEE\xF9", "\xFA\x54"})
        QCOMPARE(decodeCp932(QByteArray(code)), std::optional<QString>(QStringLiteral("\uFFE2")));
}

QTEST_GUILESS_MAIN(TestCp932)
#include "tst_cp932.moc"
