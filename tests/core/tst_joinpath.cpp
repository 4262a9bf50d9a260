#include "core/joinpath.h"

// Qt
#include <QTest>

using namespace vuk;

class TestJoinPath : public QObject
{
    Q_OBJECT

private slots:
    void joinsWithOneSeparator();
};

// The program joins with a separator whether or not the folder ends in one.
void TestJoinPath::joinsWithOneSeparator()
{
    QCOMPARE(joinPath(QStringLiteral("/"), QStringLiteral("a.jpg")), QStringLiteral("//a.jpg"));
    QCOMPARE(joinPath(QStringLiteral("/home/u/写真"), QStringLiteral("a.jpg")),
             QStringLiteral("/home/u/写真/a.jpg"));
    QCOMPARE(joinNativePath(QStringLiteral("/"), QByteArray("\x8e\xca.jpg")),
             QByteArray("//\x8e\xca.jpg"));
    QCOMPARE(joinNativePath(QStringLiteral("/写"), QByteArray("b")), QByteArray("/\xe5\x86\x99/b"));
}

QTEST_GUILESS_MAIN(TestJoinPath)
#include "tst_joinpath.moc"
