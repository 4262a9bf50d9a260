#include "core/recordedpath.h"

// Local
#include "tests/support/rawnames.h"

// Qt
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace vuk;

namespace {

// あ in code page 932 and in UTF-8.
const QByteArray ACp932("\x82\xa0");
const QByteArray AUtf8("\xe3\x81\x82");

} // namespace

class TestRecordedPath : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void componentsTakeTheFormThatNamesAnEntry();
    void pathsThatNameNoEntry_data();
    void pathsThatNameNoEntry();
    void nameAndFolder_data();
    void nameAndFolder();
    void besideTheRecordFile_data();
    void besideTheRecordFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // The files and folders made, by their bytes; gone in cleanup(), as the sandbox cannot
    // remove names that are not UTF-8.
    std::unique_ptr<test::RawNames> m_names;
    QByteArray m_root; // the sandbox's bytes
    QString m_text;    // and its text
};

void TestRecordedPath::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_text = m_dir->path();
    m_root = m_text.toUtf8();
    m_names = std::make_unique<test::RawNames>();
}

void TestRecordedPath::cleanup()
{
    m_names.reset();
}

// A folder named in code page 932 under UTF-8 folders, holding a UTF-8 file and a code page
// 932 file: each component comes back in the form that is on the disc.
void TestRecordedPath::componentsTakeTheFormThatNamesAnEntry()
{
    const QByteArray folder = m_root + '/' + ACp932;
    QVERIFY(m_names->folder(folder));
    QVERIFY(m_names->file(folder + "/" + AUtf8 + ".jpg"));
    QVERIFY(m_names->file(folder + "/" + ACp932 + ".bmp"));
    QVERIFY(m_names->file(m_root + "/both" + AUtf8));
    QVERIFY(m_names->file(m_root + "/both" + ACp932));

    const QString a = QStringLiteral("あ");
    QCOMPARE(recordedPathBytes(m_text + "/" + a + "/" + a + ".jpg"), folder + "/" + AUtf8 + ".jpg");
    QCOMPARE(recordedPathBytes(m_text + "/" + a + "/" + a + ".bmp"),
             folder + "/" + ACp932 + ".bmp");
    // Where both forms name entries, UTF-8 wins.
    QCOMPARE(recordedPathBytes(m_text + "/both" + a), m_root + "/both" + AUtf8);
    // A doubled separator, as a file of the root folder is recorded, stays as it is.
    QCOMPARE(recordedPathBytes(QStringLiteral("//tmp")), QByteArray("//tmp"));
    QCOMPARE(recordedPathBytes(QStringLiteral("/")), QByteArray("/"));
}

void TestRecordedPath::pathsThatNameNoEntry_data()
{
    QTest::addColumn<QString>("relative"); // under the sandbox; "!" marks a path taken whole
    QTest::newRow("missing file") << "/gone.bmp";
    QTest::newRow("missing folder") << "/gone/a.bmp";
    QTest::newRow("no code page 932 form") << "/\U0001F600.bmp";
    QTest::newRow("NUL inside") << QStringLiteral("/a") + QChar(0) + QStringLiteral(".bmp");
    QTest::newRow("Windows path") << "!C:\\p\\a.bmp";
    QTest::newRow("relative path") << "!a.bmp";
    QTest::newRow("empty") << "!";
}

void TestRecordedPath::pathsThatNameNoEntry()
{
    QFETCH(QString, relative);
    // Files of those names where a lookup might wrongly land: the current folder, and "a"
    // beside the NUL.
    QVERIFY(m_names->file(m_root + "/a"));
    QVERIFY(m_names->file(m_root + "/a.bmp"));
    QVERIFY(m_names->file(m_root + "/C:\\p\\a.bmp"));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_text));
    const QString path =
        relative.startsWith(QLatin1Char('!')) ? relative.mid(1) : m_text + relative;
    const std::optional<QByteArray> bytes = recordedPathBytes(path);
    QDir::setCurrent(previous);
    QCOMPARE(bytes, std::nullopt);
}

void TestRecordedPath::nameAndFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("unix") << "/home/u/写真/a.jpg"
                          << "/home/u/写真"
                          << "a.jpg";
    QTest::newRow("root, joined") << "//a.jpg"
                                  << "/"
                                  << "a.jpg";
    QTest::newRow("root") << "/a.jpg"
                          << "/"
                          << "a.jpg";
    QTest::newRow("windows") << "C:\\p\\a.bmp"
                             << "C:\\p"
                             << "a.bmp";
    QTest::newRow("windows root, joined") << "C:\\\\a.bmp"
                                          << "C:\\"
                                          << "a.bmp";
    QTest::newRow("bare name") << "a.bmp"
                               << ""
                               << "a.bmp";
}

void TestRecordedPath::nameAndFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QCOMPARE(recordedFolder(path), folder);
    QCOMPARE(recordedFileName(path), name);
}

void TestRecordedPath::besideTheRecordFile_data()
{
    QTest::addColumn<QString>("recorded");   // "@" stands for the sandbox
    QTest::addColumn<QString>("recordFile"); // likewise
    QTest::addColumn<QByteArray>("found");   // under the sandbox; empty for nothing
    QTest::newRow("recorded path first") << "@/photos/a.bmp"
                                         << "@/album.tp" << QByteArray("/photos/a.bmp");
    QTest::newRow("moved beside the record") << "/elsewhere/a.bmp"
                                             << "@/album.tp" << QByteArray("/a.bmp");
    QTest::newRow("windows path") << "C:\\p\\a.bmp"
                                  << "@/album.tp" << QByteArray("/a.bmp");
    QTest::newRow("code page 932 name beside") << "C:\\p\\あ.bmp"
                                               << "@/album.tp" << QByteArray("/" + ACp932 + ".bmp");
    QTest::newRow("not opened from files") << "C:\\p\\a.bmp"
                                           << "" << QByteArray();
    QTest::newRow("not beside either") << "C:\\p\\b.bmp"
                                       << "@/album.tp" << QByteArray();
    QTest::newRow("no name") << "C:\\p\\"
                             << "@/album.tp" << QByteArray();
}

void TestRecordedPath::besideTheRecordFile()
{
    QFETCH(QString, recorded);
    QFETCH(QString, recordFile);
    QFETCH(QByteArray, found);
    QVERIFY(m_names->folder(m_root + "/photos"));
    QVERIFY(m_names->file(m_root + "/photos/a.bmp"));
    QVERIFY(m_names->file(m_root + "/a.bmp"));
    QVERIFY(m_names->file(m_root + "/" + ACp932 + ".bmp"));
    QVERIFY(m_names->file(m_root + "/album.tp"));

    recorded.replace(QLatin1Char('@'), m_text);
    recordFile.replace(QLatin1Char('@'), m_text);
    const std::optional<QByteArray> result =
        findRecordedFile(recorded, QFile::encodeName(recordFile));
    if (found.isEmpty())
        QCOMPARE(result, std::nullopt);
    else
        QCOMPARE(result, m_root + found);
}

QTEST_GUILESS_MAIN(TestRecordedPath)
#include "tst_recordedpath.moc"
