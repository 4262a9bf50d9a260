/*
 * Checks joining a folder and a name with a slash, as text and as raw bytes, and splitting a byte
 * path at its last slash. The byte versions pass on bytes that are not UTF-8 unchanged.
 */
#include "core/joinpath.h"

// Qt
#include <QTest>

using namespace vuk;

class TestJoinPath : public QObject
{
    Q_OBJECT

private slots:
    void joinsWithOneSeparator();
    void splitsAtTheLastSeparator_data();
    void splitsAtTheLastSeparator();
};

// The program joins with a separator whether or not the folder ends in one.
void TestJoinPath::joinsWithOneSeparator()
{
    QCOMPARE(joinPath(QStringLiteral("/"), QStringLiteral("a.jpg")), QStringLiteral("//a.jpg"));
    QCOMPARE(joinPath(QStringLiteral("/home/u/写真"), QStringLiteral("a.jpg")),
             QStringLiteral("/home/u/写真/a.jpg"));
    QCOMPARE(joinNativePath(QByteArray("/"), QByteArray("\x8e\xca.jpg")),
             QByteArray("//\x8e\xca.jpg"));
    QCOMPARE(joinNativePath(QByteArray("/\xe5\x86\x99"), QByteArray("b")),
             QByteArray("/\xe5\x86\x99/b"));
}

void TestJoinPath::splitsAtTheLastSeparator_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("name");
    // With no slash the folder is the current one. An empty folder would not name a directory.
    QTest::newRow("bare name") << QByteArray("trip.tp") << QByteArray(".") << QByteArray("trip.tp");
    // The slash is itself the folder here, so it is kept. Joining these parts again gives
    // //trip.tp, not the bytes that were split.
    QTest::newRow("in the root") << QByteArray("/trip.tp") << QByteArray("/")
                                 << QByteArray("trip.tp");
    QTest::newRow("nested") << QByteArray("a/b\xff/t.tp") << QByteArray("a/b\xff")
                            << QByteArray("t.tp");
    // The name comes back empty, which a caller that needs a file has to check for.
    QTest::newRow("folder only") << QByteArray("out/") << QByteArray("out") << QByteArray();
}

void TestJoinPath::splitsAtTheLastSeparator()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, name);
    const NativePathParts parts = splitNativePath(path);
    QCOMPARE(parts.folder, folder);
    QCOMPARE(parts.name, name);
}

QTEST_GUILESS_MAIN(TestJoinPath)
#include "tst_joinpath.moc"
