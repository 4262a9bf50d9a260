/*
 * Checks how file names, which are raw bytes, become text to show or to work with. escapedName
 * keeps valid UTF-8 and spells out other bytes as \xHH; terminalName also escapes backslashes,
 * control characters and direction marks. decodePath and shownPath take a path one component at a
 * time, trying UTF-8 first and then code page 932, which is the reverse of the order for album
 * text: C3 B1 is ñ here and ﾃｱ there. decodePath gives no text if one component fails, while
 * shownPath escapes just that component.
 */
#include "core/displayname.h"

// Qt
#include <QTest>

using namespace vuk;

class TestDisplayName : public QObject
{
    Q_OBJECT

private slots:
    void escapedName_data();
    void escapedName();
    void terminalName_data();
    void terminalName();
    void decodePath_data();
    void decodePath();
};

void TestDisplayName::escapedName_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    // A backslash is not doubled here, so this form cannot be told from an escape. terminalName
    // makes the difference visible.
    QTest::newRow("text as it is") << QByteArray("a \\.jpg") << QStringLiteral("a \\.jpg");
    QTest::newRow("invalid bytes")
        << QByteArray("\xff\xfe.bmp") << QStringLiteral("\\xff\\xfe.bmp");
    QTest::newRow("valid parts kept")
        << QByteArray("\xff\xe5\x86\x99\xe7\x9c\x9f.bmp") << QStringLiteral("\\xff写真.bmp");
    QTest::newRow("code page 932 is not UTF-8")
        << QByteArray("\x82\xa0.jpg") << QStringLiteral("\\x82\\xa0.jpg");
    // Each byte of the unfinished character is escaped by itself, so none is lost from view.
    QTest::newRow("character cut at the end")
        << QByteArray("ab\xe3\x81") << QStringLiteral("ab\\xe3\\x81");
    // The literal is in two pieces because a hex escape takes in every hex digit after it, and `a`
    // is one. Only the lead byte is escaped; the letter after it is still good text.
    QTest::newRow("lead without its continuation") << QByteArray("\xe3"
                                                                 "a")
                                                   << QStringLiteral("\\xe3a");
    // C0 AF is a slash spelled in two bytes. UTF-8 allows only the shortest form, so it must not
    // turn into a separator on screen.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QStringLiteral("\\xc0\\xaf");
    QTest::newRow("overlong three bytes")
        << QByteArray("\xe0\x80\xaf") << QStringLiteral("\\xe0\\x80\\xaf");
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << QStringLiteral("\\xed\\xa0\\x80");
    // These bytes work out to U+110000, one past the last code point.
    QTest::newRow("past U+10FFFF")
        << QByteArray("\xf4\x90\x80\x80") << QStringLiteral("\\xf4\\x90\\x80\\x80");
    QTest::newRow("emoji kept") << QByteArray("\xf0\x9f\x98\x80\xff")
                                << QStringLiteral("\U0001F600\\xff");
    QTest::newRow("leading U+FEFF kept")
        << QByteArray("\xef\xbb\xbf\xff") << QStringLiteral("\uFEFF\\xff");
}

void TestDisplayName::escapedName()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    // The qualifier is needed: inside the class the plain name finds the test slot, which hides
    // the function of the same name.
    QCOMPARE(vuk::escapedName(bytes), shown);
}

void TestDisplayName::terminalName_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("Japanese as it is")
        << QByteArray("/home/u/\xe5\x86\x99\xe7\x9c\x9f.jpg") << QStringLiteral("/home/u/写真.jpg");
    QTest::newRow("escape sequence")
        << QByteArray("\x1b[31mred.jpg") << QStringLiteral("\\x1b[31mred.jpg");
    QTest::newRow("line break") << QByteArray("a\nb\r.jpg") << QStringLiteral("a\\x0ab\\x0d.jpg");
    QTest::newRow("DEL") << QByteArray("a\x7f") << QStringLiteral("a\\x7f");
    QTest::newRow("C1 control") << QByteArray("a\xc2\x9b") << QStringLiteral("a\\u009b");
    // Left as it is, the override would make a terminal that honours it show the rest backwards,
    // as exe.jpg.
    QTest::newRow("right-to-left override")
        << QByteArray("\xe2\x80\xaegpj.exe") << QStringLiteral("\\u202egpj.exe");
    QTest::newRow("Arabic letter mark") << QByteArray("\xd8\x9c") << QStringLiteral("\\u061c");
    QTest::newRow("left-to-right mark") << QByteArray("\xe2\x80\x8e") << QStringLiteral("\\u200e");
    QTest::newRow("first strong isolate")
        << QByteArray("\xe2\x81\xa8") << QStringLiteral("\\u2068");
    QTest::newRow("pop directional isolate")
        << QByteArray("\xe2\x81\xa9") << QStringLiteral("\\u2069");
    QTest::newRow("leading U+FEFF is text") << QByteArray("\xef\xbb\xbf"
                                                          "a")
                                            << QStringLiteral("\uFEFFa");
    QTest::newRow("zero-width joiner is text")
        << QByteArray("\xe2\x80\x8d") << QStringLiteral("\u200D");
    // Doubling the backslash keeps this name, which really contains the characters \xff, apart
    // from the next row's, which contains the byte FF.
    QTest::newRow("a backslash spelled out")
        << QByteArray("bad\\xff.jpg") << QStringLiteral("bad\\\\xff.jpg");
    QTest::newRow("a byte that is no text")
        << QByteArray("bad\xff.jpg") << QStringLiteral("bad\\xff.jpg");
    QTest::newRow("control beside an invalid byte")
        << QByteArray("\\\xff\x1b") << QStringLiteral("\\\\\\xff\\x1b");
    QTest::newRow("code page 932 component decoded")
        << QByteArray("/tmp/\x82\xa0/\xff\xfe") << QStringLiteral("/tmp/あ/\\xff\\xfe");
}

void TestDisplayName::terminalName()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(vuk::terminalName(bytes), shown);
    // Where the bytes have text, escaping that text with terminalText must give the same result,
    // so a name looks alike whichever form the caller holds.
    if (const std::optional<QString> text = vuk::decodePath(bytes))
        QCOMPARE(terminalText(*text), shown);
}

void TestDisplayName::decodePath_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<QString>("shown"); // by shownPath

    QTest::newRow("root") << QByteArray("/") << std::optional<QString>(QStringLiteral("/"))
                          << QStringLiteral("/");
    QTest::newRow("UTF-8") << QByteArray("/home/\xe5\x86\x99")
                           << std::optional<QString>(QStringLiteral("/home/写"))
                           << QStringLiteral("/home/写");
    QTest::newRow("a code page 932 folder among UTF-8 ones")
        << QByteArray("/home/\xe5\x86\x99/\x82\xa0/x")
        << std::optional<QString>(QStringLiteral("/home/写/あ/x"))
        << QStringLiteral("/home/写/あ/x");
    // Both ways valid: UTF-8, the file system's own, decides.
    QTest::newRow("valid in both")
        << QByteArray("/\xc3\xb1") << std::optional<QString>(QStringLiteral("/ñ"))
        << QStringLiteral("/ñ");
    // The folders a and b are plain text, yet the two bytes between them leave the whole path
    // without any.
    QTest::newRow("no text") << QByteArray("/a/\xff\xfe/b") << std::optional<QString>()
                             << QStringLiteral("/a/\\xff\\xfe/b");
    // Shown escaped where it has no text, its code page 932 neighbour decoded.
    QTest::newRow("no text beside code page 932")
        << QByteArray("/\x82\xa0/\x82\xa0\xff") << std::optional<QString>()
        << QStringLiteral("/あ/\\x82\\xa0\\xff");
    // ED 40 reads as U+7E8A, but that character is written as FA 5C. Text made from it would lead
    // back to a different file name, so decodePath refuses it, and the bytes are shown as \xed and
    // @, the character for 40.
    QTest::newRow("code page 932 that is not written back")
        << QByteArray("/\xed\x40") << std::optional<QString>() << QStringLiteral("/\\xed@");
}

void TestDisplayName::decodePath()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<QString>, text);
    QFETCH(QString, shown);
    QCOMPARE(vuk::decodePath(bytes), text);
    QCOMPARE(vuk::shownPath(bytes), shown);
}

QTEST_GUILESS_MAIN(TestDisplayName)
#include "tst_displayname.moc"
