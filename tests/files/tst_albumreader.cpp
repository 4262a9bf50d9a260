#include "core/systemerror.h"
#include "files/albumreader.h"
#include "tests/files/pairfixtures.h"
#include "tests/support/recordfixtures.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// System
#include <cerrno>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>

using namespace vuk;

namespace {

// How many of the next dup(2) calls of this process fail with EMFILE. A folder's listing
// begins with a dup of its descriptor, so this fails one listing and lets the next succeed,
// as a limit of descriptors reached for a moment does.
int g_failingDups = 0;

} // namespace

// Stands in for the C library's dup in this program, so that the listing above can fail.
extern "C" int dup(int fd) noexcept
{
    if (g_failingDups > 0) {
        --g_failingDups;
        errno = EMFILE;
        return -1;
    }
    return int(::syscall(SYS_dup, fd));
}

class TestAlbumReader : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readsAlbumFile();
    void namesFileItCannotRead_data();
    void namesFileItCannotRead();
    void folderNotListedWholeFailsTheRead();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAlbumReader::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestAlbumReader::readsAlbumFile()
{
    const QString path = m_dir->filePath(QStringLiteral("アルバム.tp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Bytes after the record do not spoil the read: the album must still equal the fixture's.
    file.write(test::oneImageRecord() + "tail");
    file.close();

    const AlbumRead read = test::readRecordAt(QFile::encodeName(path));
    QCOMPARE(read.error, QString());
    QVERIFY(read.recordRead);
    QVERIFY(read.album == test::oneImageAlbum());
}

void TestAlbumReader::namesFileItCannotRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // written as a file unless empty
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << QStringLiteral("無い.tp") << QByteArray()
                             << QStringLiteral("見つかりません");
    QTest::newRow("folder") << QStringLiteral("dir.tp") << QByteArray()
                            << QStringLiteral("フォルダです");
    // An ordinary open of a FIFO for reading waits for a writer, and none comes here, so a
    // blocking open would hang the test.
    QTest::newRow("FIFO, never blocking") << QStringLiteral("fifo.tp") << QByteArray()
                                          << QStringLiteral("通常のファイルではありません");
    QTest::newRow("not an album") << QStringLiteral("short.tp") << QByteArray(100, 'x')
                                  << QStringLiteral("アルバムファイルではありません");
}

void TestAlbumReader::namesFileItCannotRead()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    const QString path = m_dir->filePath(name);
    if (name == QLatin1String("dir.tp"))
        QVERIFY(QDir().mkdir(path));
    if (name == QLatin1String("fifo.tp"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // All or nothing: no part of a record that failed is handed on.
    const AlbumRead read = test::readRecordAt(QFile::encodeName(path));
    const QString &error = read.error;
    QVERIFY2(error.contains(path) && error.contains(reason), qPrintable(error));
    QVERIFY(!read.recordRead);
    QVERIFY(read.album == AlbumRec());
    if (name == QLatin1String("無い.tp"))
        QVERIFY(!QFile::exists(path));
}
// A folder not listed whole may hide a commit in progress: the read fails, naming the
// folder, even where the next listing would succeed, and hands on no album.
void TestAlbumReader::folderNotListedWholeFailsTheRead()
{
    const QByteArray folder = QFile::encodeName(m_dir->path());
    QVERIFY(test::writePair(folder, test::oldPair()));

    FileOps ops;
    g_failingDups = 1;
    const AlbumRead read = readAlbumPair(test::sourceIn(folder), ops);
    g_failingDups = 0;
    QCOMPARE(read.error, QStringLiteral("アルバムのフォルダ「%1」を読み込めません。%2。")
                             .arg(m_dir->path(), systemErrorReason(EMFILE)));
    QVERIFY(!read.ok());
    QCOMPARE(read.failure, AlbumRead::Failure::Unreadable);
    QVERIFY(!read.recordRead);
    QVERIFY(read.album == AlbumRec());
    QVERIFY(read.sheet.isNull());
    // The folder reads as usual once it can be listed.
    QCOMPARE(test::whichRead(readAlbumPair(test::sourceIn(folder), ops)), QStringLiteral("old"));
}

QTEST_GUILESS_MAIN(TestAlbumReader)
#include "tst_albumreader.moc"
