/*
 * Checks that an ICC profile split over a JPEG's APP2 segments is read back byte for byte, and
 * that a damaged or incomplete set gives an empty result. Each data row pairs a JPEG with the
 * bytes expected from it. The test body runs both the reader and the length count on that JPEG,
 * first in memory and then through a temporary file.
 */
#include "imaging/bytereader.h"
#include "imaging/iccprofile.h"
#include "imaging/safefile.h"
#include "tests/support/colourfixtures.h"
#include "tests/support/jpegfixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vuk;
using namespace vuk::test;

class TestIccProfile : public QObject
{
    Q_OBJECT

private slots:
    void chunksMakeOneProfile_data();
    void chunksMakeOneProfile();
};

void TestIccProfile::chunksMakeOneProfile_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QByteArray>("expected"); // the profile read, empty for none

    const QByteArray plain = encodeJpeg(quadrants(QSize(16, 16)));
    // Bytes that tell every place apart, so that a chunk put in the wrong place shows.
    QByteArray profile(200000, Qt::Uninitialized);
    // i * 7 alone repeats every 256 bytes; i / 251 shifts the pattern as it goes on.
    for (qsizetype i = 0; i < profile.size(); ++i)
        profile[i] = char(i * 7 + i / 251);
    const QByteArray small = profile.left(3000);

    QTest::newRow("none") << plain << QByteArray();
    QTest::newRow("one chunk") << withIccProfile(plain, small) << small;
    QTest::newRow("full chunks and a short last one") << withIccProfile(plain, profile) << profile;
    // A segment's length field tops out at 65535, less 2 for itself, 12 for the identifier and 2
    // for number and count: 65519. The 200000 bytes make three such chunks and one of 3443.
    QTest::newRow("full chunks out of order")
        << withIccProfile(plain, profile, 65519, {4, 2, 1, 3}) << profile;
    QTest::newRow("short chunks out of order")
        << withIccProfile(plain, small, 1000, {3, 1, 2}) << small;
    // Length 0x10 is 16, all of it overhead, so no profile bytes follow. The explicit 18 keeps the
    // embedded zeros from ending the array early.
    const QByteArray emptyChunk = QByteArray("\xFF\xE2\x00\x10ICC_PROFILE\0\x01\x01", 18);
    QTest::newRow("an empty chunk") << plain.left(2) + emptyChunk + plain.mid(2) << QByteArray();
    QTest::newRow("a chunk missing") << withIccProfile(plain, small, 1000, {1, 3}) << QByteArray();
    QTest::newRow("a chunk twice")
        << withIccProfile(plain, small, 1000, {1, 2, 2, 3}) << QByteArray();
    QTest::newRow("counts that disagree")
        << withIccProfile(plain, small, 1000, {1, 2, 3}, 4) << QByteArray();
    QTest::newRow("a number past the count")
        << withIccProfile(plain, small, 1000, {1, 2, 3}, 2) << QByteArray();
    // The cut keeps 196707 bytes, fewer than the profile's 200000, so a partial profile must not
    // be returned.
    QTest::newRow("cut in the last chunk")
        << withIccProfile(plain, profile).left(2 + 3 * 65535 + 100) << QByteArray();
}

// The chunks come together by their numbers, from memory and from a file read a few bytes
// at a time alike, and the walk that only counts finds the length of what the read gives.
void TestIccProfile::chunksMakeOneProfile()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QByteArray, expected);

    ByteReader memory(jpeg);
    QCOMPARE(readJpegIccProfile(memory), expected);
    ByteReader counted(jpeg);
    // Rows without a usable profile expect a count of 0.
    QCOMPARE(jpegIccProfileBytes(counted), qint64(expected.size()));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.jpg"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(jpeg), jpeg.size());
    // Closing flushes QFile's buffer before the path is opened again.
    out.close();
    SafeFile file;
    QVERIFY(file.open(QFile::encodeName(path)));
    ByteReader fromFile(file, 0, 4093);
    QCOMPARE(readJpegIccProfile(fromFile), expected);
    ByteReader countedFromFile(file, 0, 4093);
    QCOMPARE(jpegIccProfileBytes(countedFromFile), qint64(expected.size()));
}

QTEST_GUILESS_MAIN(TestIccProfile)
#include "tst_iccprofile.moc"
