/*
 * Checks how an album's record is read: a valid file must come back equal to the album it was made
 * from, and a path that cannot be read as an album must give an error and no data. Both tests go
 * through test::readRecordAt, which takes the path as encoded file system bytes. A new temporary
 * folder is made before each data row, so no row meets another's files.
 */
#include "files/albumreader.h"
#include "tests/files/pairfixtures.h"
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

class TestAlbumReader : public QObject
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
    // The name picks what is made: a folder, a FIFO, or a file when there is content. The
    // "missing" row fits none of these, so its path stays empty.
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
    // A failed read must not create the file it was asked for.
    if (name == QLatin1String("無い.tp"))
        QVERIFY(!QFile::exists(path));
}
QTEST_GUILESS_MAIN(TestAlbumReader)
#include "tst_albumreader.moc"
