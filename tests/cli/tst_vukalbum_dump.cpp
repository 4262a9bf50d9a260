/*
 * Checks that `vukalbum dump` prints an album record as JSON that parses back to the same album,
 * and that it fails with a clear status and message otherwise. Tests write a record into a fresh
 * temporary folder, run the program through runDump() or, for names that are not text,
 * runDumpOfBytes(), and hand the printed bytes to compareDump(). Some records come from the
 * program's own encoder and others are put together byte by byte, so that reading is also tested
 * apart from writing.
 */
#include "core/albumcodec.h"
#include "tests/cli/programrun.h"
#include "tests/support/rawnames.h"
#include "tests/support/recordfixtures.h"
#include "tests/support/shellfixtures.h"

// Qt
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace vuk;
using test::Run;

namespace {

Run runDump(const QStringList &args)
{
    return test::vukalbum(QStringList{QStringLiteral("dump")} + args);
}

// Dumps the file whose path, in the sandbox, is the bytes `path`.
Run runDumpOfBytes(const QString &sandbox, const QByteArray &path)
{
    // The exec replaces the shell with the program, and `sandbox` becomes the working directory,
    // so a bare file name is enough for `path`.
    return test::shell(QStringLiteral("exec \"$VUKALBUM\" dump ") + test::shellBytes(path),
                       sandbox);
}

// The printed JSON must hold every entry of `album`, in index order.
void compareDump(const QByteArray &json, const AlbumRec &album)
{
    // A parse error yields an empty object, so the error is compared first and reported as such
    // rather than as a wrong count.
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(json, &error).object();
    // A failed QCOMPARE returns from this helper only: the test is marked as failed, but its
    // caller carries on.
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(root.value("count").toInt(), album.ImgCount);
    const QJsonArray entries = root.value("entries").toArray();
    // All 100 slots are printed whatever the count says. Checking the size first also keeps at(i)
    // in range below.
    QCOMPARE(entries.size(), 100);
    for (int i = 0; i < 100; ++i) {
        const QJsonObject entry = entries.at(i).toObject();
        QCOMPARE(entry.value("index").toInt(), i);
        QCOMPARE(entry.value("name").toString(), album.FileName[i]);
        QCOMPARE(entry.value("width").toInt(), album.ImgSize[i][0]);
        QCOMPARE(entry.value("height").toInt(), album.ImgSize[i][1]);
        QCOMPARE(entry.value("path").toString(), album.FilePath[i]);
    }
}

} // namespace

class TestVukalbumDump : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void printsOneImageExample();
    void printsEveryEntryWithText();
    void printsRecordStringsAsWritten();
    void opensTheArgumentsBytes();
    void failsOnFileThatIsNoAlbum_data();
    void failsOnFileThatIsNoAlbum();
    void refusesWrongUsage_data();
    void refusesWrongUsage();

private:
    // Returns the full path, or an empty string when the file cannot be opened or is not written
    // whole.
    QString writeFile(const QString &name, const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestVukalbumDump::initTestCase()
{
    QVERIFY2(QFile::exists(qEnvironmentVariable("VUKALBUM")), "VUKALBUM names no binary");
}

void TestVukalbumDump::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestVukalbumDump::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // The file is flushed and closed when `file` goes out of scope, so the program started
    // afterwards finds it complete.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void TestVukalbumDump::printsOneImageExample()
{
    const QString path = writeFile(QStringLiteral("a.tp"), test::oneImageRecord());
    const Run run = runDump({path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    // The keys stay in the record's order, not sorted.
    QVERIFY(run.outBytes.startsWith(R"({"count": 1, "entries": [)"));
    QVERIFY(run.outBytes.contains(
        R"({"index": 0, "name": "a.bmp", "width": 640, "height": 480, "path": "C:\\p\\a.bmp"})"));

    compareDump(run.outBytes, test::oneImageAlbum());
}

void TestVukalbumDump::printsEveryEntryWithText()
{
    // Entries past the count are printed too, and text that JSON must escape survives; what
    // a terminal would act on is escaped as well.
    AlbumRec album = test::fullAlbum(3);
    // Slot 5 lies past the three images in use. The name mixes what JSON must escape (quotes,
    // backslash, tab, U+0001) with what a terminal might obey: an escape sequence, U+007F, U+0085
    // and the right-to-left override U+202E.
    album.FileName[5] = QStringLiteral("\"引用\"\\\t\x01\x1b[31m\x7f\u0085\u202egpj.jpg");
    const QString path = writeFile(QStringLiteral("full.tp"), encodeAlbum(album).bytes);
    const Run run = runDump({path});
    QCOMPARE(run.exitCode, 0);
    const QByteArray escaped =
        "\"\\\"引用\\\"\\\\\\t\\u0001\\u001b[31m\\u007f\\u0085\\u202egpj.jpg\"";
    QVERIFY2(run.outBytes.contains(escaped), run.outBytes.constData());

    // Parsing the output back shows that the escaping loses nothing.
    compareDump(run.outBytes, album);
}

// Names spelled in the record's bytes by hand: code page 932 that is also valid UTF-8, the
// single bytes that Windows' code page 932 holds, and UTF-8 behind its mark.
void TestVukalbumDump::printsRecordStringsAsWritten()
{
    // Without the mark, bytes are read as code page 932 even if they form valid UTF-8: c3 b1 gives
    // ﾃｱ, not ñ. With ef bb bf in front, c3 a9 gives é. The literal before "caf" is split because
    // c, a and f are hex digits and would otherwise join the \xbf escape.
    const QList<std::pair<QByteArray, QString>> names = {
        {"\xc3\xb1.bmp", QStringLiteral("ﾃｱ.bmp")},
        {"\xc3\xbd.jpg", QStringLiteral("ﾃｽ.jpg")},
        {"\xd2\xb0\xd9\x8e\xca\x90\x5e.bmp", QStringLiteral("ﾒｰﾙ写真.bmp")},
        {"\xc8\xba.jpg", QStringLiteral("ﾈｺ.jpg")},
        {"\x80\xa0\xfd\xfe\xff.jpg", QStringLiteral("\u0080\uF8F0\uF8F1\uF8F2\uF8F3.jpg")},
        {"\xef\xbb\xbf"
         "caf\xc3\xa9.jpg",
         QStringLiteral("café.jpg")},
        {"\xef\xbb\xbf\xf0\x9f\x98\x80.jpg", QStringLiteral("\U0001F600.jpg")},
        {"\xef\xbb\xbf\xec\x82\xac\xec\xa7\x84.jpg", QStringLiteral("사진.jpg")},
    };
    const QByteArray mark("\xef\xbb\xbf");
    AlbumRec album;
    QByteArray names100;
    QByteArray paths100;
    for (int i = 0; i < 100; ++i) {
        // Slots past the listed names are empty fields, matching the entries of `album` that are
        // never set.
        if (i >= names.size()) {
            names100 += test::recordField({});
            paths100 += test::recordField({});
            continue;
        }
        const auto &[bytes, name] = names[i];
        // A marked path carries the mark once, at its very start, so mid(3) drops the name's own
        // three mark bytes before the folder is put in front.
        const bool marked = bytes.startsWith(mark);
        names100 += test::recordField(bytes);
        // The folder of a path is in the same encoding as its name: ﾃｱ or ñ.
        paths100 += test::recordField(marked ? mark + "/\xc3\xb1/" + bytes.mid(3)
                                             : "D:\\\xc3\xb1\\" + bytes);
        album.FileName[i] = name;
        album.FilePath[i] = (marked ? QStringLiteral("/ñ/") : QStringLiteral("D:\\ﾃｱ\\")) + name;
    }
    // The record's order is 100 names, the sizes at 4 bytes for each slot, 100 paths, then a
    // 2-byte count. Sizes and count are zero here, and the names must be printed all the same.
    const QByteArray record = names100 + QByteArray(400, '\0') + paths100 + QByteArray(2, '\0');

    const Run run = runDump({writeFile(QStringLiteral("names.tp"), record)});
    QCOMPARE(run.exitCode, 0);
    compareDump(run.outBytes, album);
}

void TestVukalbumDump::opensTheArgumentsBytes()
{
    // The byte ff never occurs in UTF-8, so this name cannot pass through a QString unharmed; the
    // path is kept as bytes throughout.
    const QByteArray name("inv\xff.tp");
    const QByteArray path = QFile::encodeName(m_dir->path()) + '/' + name;
    test::RawNames made;
    QVERIFY(made.file(path, test::oneImageRecord()));

    Run run = runDumpOfBytes(m_dir->path(), name);
    QCOMPARE(run.exitCode, 0);
    compareDump(run.outBytes, test::oneImageAlbum());

    // Missing: named as the terminal can show it.
    run = runDumpOfBytes(m_dir->path(), "nx\xff\x1b[31m.tp");
    // The raw bytes ff and 1b must appear in the message as the visible text \xff and \x1b, so the
    // file name cannot change the terminal's colour.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(
                 QStringLiteral("「nx\\xff\\x1b[31m.tp」を読み込めません。見つかりません。")),
             qPrintable(run.err));
}

void TestVukalbumDump::failsOnFileThatIsNoAlbum_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    QByteArray count101 = test::oneImageRecord();
    // The count is the last two bytes, low byte first: 65 00 is 101, one more than the 100 slots.
    // Cutting the record to 816 bytes in the row below leaves only half of the count.
    count101.replace(815, 2, QByteArray::fromHex("6500"));
    QTest::newRow("truncated") << QStringLiteral("短い.tp") << test::oneImageRecord().left(816);
    QTest::newRow("count 101") << QStringLiteral("count.tp") << count101;
    QTest::newRow("missing") << QStringLiteral("none.tp") << QByteArray();
}

void TestVukalbumDump::failsOnFileThatIsNoAlbum()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);

    // Empty bytes stand for a file that is not to be created, which is how the "missing" row
    // works.
    const QString path = bytes.isEmpty() ? m_dir->filePath(name) : writeFile(name, bytes);
    const Run run = runDump({path});
    QCOMPARE(run.exitCode, 1);
    // Nothing may reach standard output on failure, so whoever reads the JSON does not get part of
    // an album.
    QCOMPARE(run.outBytes, QByteArray());
    QVERIFY2(run.err.contains(path), qPrintable(run.err));
}

void TestVukalbumDump::refusesWrongUsage_data()
{
    QTest::addColumn<QStringList>("args");

    // These files need not exist, since the number of arguments alone decides; status 2 rather
    // than 1 shows that no file was at fault.
    QTest::newRow("no file") << QStringList();
    QTest::newRow("two files") << QStringList{QStringLiteral("a.tp"), QStringLiteral("b.tp")};
}

void TestVukalbumDump::refusesWrongUsage()
{
    QFETCH(QStringList, args);

    const Run run = runDump(args);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.outBytes, QByteArray());
    QVERIFY2(run.err.contains(QStringLiteral("使い方: vukalbum dump")), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestVukalbumDump)
#include "tst_vukalbum_dump.moc"
