#include "core/albumcodec.h"
#include "tests/support/recordfixtures.h"

// Qt
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vuk;

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

Run runDump(const QStringList &args)
{
    QProcess process;
    process.start(qEnvironmentVariable("VUKALBUM"), QStringList{QStringLiteral("dump")} + args);
    Run run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The printed JSON must hold every entry of `album`, in index order.
void compareDump(const QByteArray &json, const AlbumRec &album)
{
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(json, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(root.value("count").toInt(), album.ImgCount);
    const QJsonArray entries = root.value("entries").toArray();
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
    void failsOnFileThatIsNoAlbum_data();
    void failsOnFileThatIsNoAlbum();
    void refusesWrongUsage_data();
    void refusesWrongUsage();

private:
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
    QVERIFY(run.out.startsWith(R"({"count": 1, "entries": [)"));
    QVERIFY(run.out.contains(
        R"({"index": 0, "name": "a.bmp", "width": 640, "height": 480, "path": "C:\\p\\a.bmp"})"));

    compareDump(run.out, test::oneImageAlbum());
}

void TestVukalbumDump::printsEveryEntryWithText()
{
    // Entries past the count are printed too, and text that JSON must escape survives.
    AlbumRec album = test::fullAlbum(3);
    album.FileName[5] = QStringLiteral("\"引用\"\\\t\x01.jpg");
    const QString path = writeFile(QStringLiteral("full.tp"), encodeAlbum(album).bytes);
    const Run run = runDump({path});
    QCOMPARE(run.exitCode, 0);

    compareDump(run.out, album);
}

void TestVukalbumDump::failsOnFileThatIsNoAlbum_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    QByteArray count101 = test::oneImageRecord();
    count101.replace(815, 2, QByteArray::fromHex("6500"));
    QTest::newRow("truncated") << QStringLiteral("短い.tp") << test::oneImageRecord().left(816);
    QTest::newRow("count 101") << QStringLiteral("count.tp") << count101;
    QTest::newRow("missing") << QStringLiteral("none.tp") << QByteArray();
}

void TestVukalbumDump::failsOnFileThatIsNoAlbum()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);

    const QString path = bytes.isEmpty() ? m_dir->filePath(name) : writeFile(name, bytes);
    const Run run = runDump({path});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.contains(path), qPrintable(run.err));
}

void TestVukalbumDump::refusesWrongUsage_data()
{
    QTest::addColumn<QStringList>("args");

    QTest::newRow("no file") << QStringList();
    QTest::newRow("two files") << QStringList{QStringLiteral("a.tp"), QStringLiteral("b.tp")};
}

void TestVukalbumDump::refusesWrongUsage()
{
    QFETCH(QStringList, args);

    const Run run = runDump(args);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.contains(QStringLiteral("usage")), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestVukalbumDump)
#include "tst_vukalbum_dump.moc"
