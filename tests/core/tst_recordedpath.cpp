#include "core/recordedpath.h"

// Qt
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// System
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vuk;

class TestRecordedPath : public QObject
{
    Q_OBJECT

private slots:
    void eachComponentInTheFormOnDisk();
};

// あ is 82 A0 in code page 932: a folder named so, recorded as "あ", opens by those bytes;
// a name that names no entry, or a path that is not absolute, gives nothing.
void TestRecordedPath::eachComponentInTheFormOnDisk()
{
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    QCOMPARE(::mkdir((root + "/\x82\xa0").constData(), 0755), 0);
    QCOMPARE(::mkdir((root + "/い").constData(), 0755), 0);
    const int fd = ::open((root + "/\x82\xa0/写真.bmp").constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);

    QCOMPARE(recordedPathBytes(dir.path() + QStringLiteral("/あ/写真.bmp")),
             root + "/\x82\xa0/\xe5\x86\x99\xe7\x9c\x9f.bmp");
    QCOMPARE(recordedPathBytes(dir.path() + QStringLiteral("/い")), root + "/い");
    QCOMPARE(recordedPathBytes(dir.path() + QStringLiteral("/い/x.bmp")), std::nullopt);
    QCOMPARE(recordedPathBytes(QStringLiteral("//tmp")), QByteArray("//tmp"));
    QCOMPARE(recordedPathBytes(QStringLiteral("C:\\p\\a.bmp")), std::nullopt);
    ::unlink((root + "/\x82\xa0/写真.bmp").constData());
    ::rmdir((root + "/\x82\xa0").constData());
}

QTEST_GUILESS_MAIN(TestRecordedPath)
#include "tst_recordedpath.moc"
