/*
 * Runs readAlbumFile on real files in a temporary folder and checks both outcomes. On success the
 * returned text is empty and the album is filled; on failure the text holds the path and the
 * reason, and the album keeps its former contents. Both tests start from test::sentinelAlbum(), so
 * a field left unset or written too early shows in the final comparison.
 */
#include "files/albumfile.h"
#include "tests/support/recordfixtures.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// System
#include <sys/stat.h>

#include <memory>

using namespace vuk;

class TestAlbumFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readsAlbumFile();
    void namesFileItCannotRead_data();
    void namesFileItCannotRead();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAlbumFile::init()
{
    // Qt Test calls init() before each test function and each data row; the assignment destroys
    // the previous folder, so no row sees another's files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestAlbumFile::readsAlbumFile()
{
    const QString path = m_dir->filePath(QStringLiteral("アルバム.tp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The four extra bytes after the record must neither cause an error nor change the album read.
    file.write(test::oneImageRecord() + "tail");
    file.close();

    AlbumRec album = test::sentinelAlbum();
    QCOMPARE(readAlbumFile(path, album), QString());
    QVERIFY(album == test::oneImageAlbum());
}

void TestAlbumFile::namesFileItCannotRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // written as a file unless empty
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << QStringLiteral("無い.tp") << QByteArray()
                             << QStringLiteral("見つかりません");
    QTest::newRow("folder") << QStringLiteral("dir.tp") << QByteArray()
                            << QStringLiteral("通常のファイルではありません");
    // A plain blocking open of a FIFO for reading waits for a writer, and none comes here, so such
    // a read would hang the test.
    QTest::newRow("FIFO, never blocking") << QStringLiteral("fifo.tp") << QByteArray()
                                          << QStringLiteral("通常のファイルではありません");
    QTest::newRow("not an album") << QStringLiteral("short.tp") << QByteArray(100, 'x')
                                  << QStringLiteral("アルバムファイルではありません");
}

void TestAlbumFile::namesFileItCannotRead()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    const QString path = m_dir->filePath(name);
    // The rows with empty content are told apart by name: a folder, a FIFO, or nothing made at
    // all.
    if (name == QLatin1String("dir.tp"))
        QVERIFY(QDir().mkdir(path));
    if (name == QLatin1String("fifo.tp"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (!content.isEmpty()) {
        // The file's scope ends before the read, so its destructor has flushed and closed it by
        // then.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    AlbumRec album = test::sentinelAlbum();
    const QString error = readAlbumFile(path, album);
    QVERIFY2(error.contains(path) && error.contains(reason), qPrintable(error));
    QVERIFY(album == test::sentinelAlbum());
    // A failed read must not create the file, as opening it for writing would.
    if (name == QLatin1String("無い.tp"))
        QVERIFY(!QFile::exists(path));
}
QTEST_GUILESS_MAIN(TestAlbumFile)
#include "tst_albumfile.moc"
