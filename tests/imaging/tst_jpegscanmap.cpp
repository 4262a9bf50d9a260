/*
 * Encodes small JPEGs in memory with many scan layouts, has mapJpegScans walk them and checks the
 * ranges and the verdict it reports. Maps of sound files go through scansInPlace, which reads the
 * markers at both ends of each range for itself. Most broken files are made by cutting, patching
 * or reordering a sound progressive file at offsets taken from its own map, so those rows count on
 * sound files being mapped correctly. The remaining tests compare a walk over a file with one over
 * memory, and pick out the AC scans of chosen components.
 */
#include "imaging/bytereader.h"
#include "imaging/jpegscanmap.h"
#include "imaging/safefile.h"
#include "tests/support/jpegfixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <turbojpeg.h>

using namespace vuk;
using namespace vuk::test;

using Verdict = JpegScanMap::Verdict;

namespace {

// Built on the first call and shared after that, so the fixtures made from it encode the same
// pixels.
const QImage &picture()
{
    static const QImage image = quadrants(QSize(96, 72));
    return image;
}

// Two results differ only by what the arguments ask for. With restartRows at 0 the stream has no
// restart interval, which the row "restart marker without an interval" relies on.
QByteArray scripted(JpegColour colour, ScanScript script, int restartRows = 0,
                    bool arithmetic = false)
{
    return encodeScriptedJpeg(picture(), {colour, script, restartRows, arithmetic});
}

JpegScanMap mapOf(const QByteArray &jpeg)
{
    ByteReader reader(jpeg);
    return mapJpegScans(reader);
}

// Where the scans of a sound map lie: after the previous one, on an SOS marker, and
// ending on a marker that a scan's data cannot hold (neither a stuffed zero nor RSTn).
bool scansInPlace(const JpegScanMap &map, const QByteArray &jpeg)
{
    qint64 after = 0;
    for (const JpegScan &scan : map.scans) {
        const ByteRange r = scan.bytes;
        // The + 1 keeps both bytes of the marker at r.end inside the data, since both are read
        // below. It also rejects a range that runs to the very end of the file.
        if (r.begin < after || r.end <= r.begin || r.end + 1 >= jpeg.size())
            return false;
        qint64 sos = r.begin; // after any fill bytes
        // Fill bytes are extra 0xFF bytes before a marker. For FF FF FF DA the loop moves sos from
        // the first FF to the third, where the two bytes compared next are FF DA.
        while (sos + 1 < r.end && uchar(jpeg[sos + 1]) == 0xFF)
            ++sos;
        if (jpeg.mid(sos, 2) != "\xFF\xDA" || uchar(jpeg[r.end]) != 0xFF)
            return false;
        const uchar next = uchar(jpeg[r.end + 1]);
        if (next == 0 || (next >= 0xD0 && next <= 0xD7))
            return false;
        after = r.end;
    }
    return true;
}

// Overwrites exactly as many bytes as the patch holds, so the file keeps its length and offsets
// from an earlier map stay valid. The copy taken by value leaves the caller's fixture intact for
// the next row.
QByteArray withRange(QByteArray jpeg, qint64 at, const QByteArray &bytes)
{
    jpeg.replace(at, bytes.size(), bytes);
    return jpeg;
}

} // namespace

class TestJpegScanMap : public QObject
{
    Q_OBJECT

private slots:
    void mapsEveryScan_data();
    void mapsEveryScan();
    void sameMapFromAFileInChunks();
    void verdicts_data();
    void verdicts();
    void acScansOfComponents();
};

void TestJpegScanMap::mapsEveryScan_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<int>("scans");
    QTest::addColumn<bool>("progressive");

    QTest::newRow("baseline") << encodeJpeg(picture()) << 1 << false;
    QTest::newRow("jpegtran's progression, 4:2:0")
        << scripted(JpegColour::Ycc420, ScanScript::Simple) << 10 << true;
    // The grey and CMYK counts come from two DC scans and four AC scans per component: 2 + 4 * 1 =
    // 6 here and 2 + 4 * 4 = 18 for four components. YCbCr has a progression of its own with 10.
    QTest::newRow("jpegtran's progression, grey")
        << scripted(JpegColour::Grey, ScanScript::Simple) << 6 << true;
    QTest::newRow("jpegtran's progression, Adobe CMYK")
        << scripted(JpegColour::AdobeCmyk, ScanScript::Simple) << 18 << true;
    QTest::newRow("DC per component, 4:2:2")
        << scripted(JpegColour::Ycc422, ScanScript::DcPerComponent) << 12 << true;
    QTest::newRow("DC refined, 4:4:4")
        << scripted(JpegColour::Ycc444, ScanScript::DcRefined) << 13 << true;
    QTest::newRow("restart markers")
        << scripted(JpegColour::Ycc420, ScanScript::Simple, 1) << 10 << true;
    QTest::newRow("arithmetic coded: walked, but not taken for Huffman progressive")
        << scripted(JpegColour::Grey, ScanScript::Simple, 0, true) << 6 << false;
    // The largest count still accepted; verdicts_data has the row for 501, which is refused.
    QTest::newRow("500 scans") << encodeManyScansJpeg(picture(), 500) << 500 << true;
    QByteArray stray = encodeJpeg(picture(), {TJSAMP_420, 90, true});
    // The length is passed because the first byte is zero: as a plain C string the literal would
    // end there and nothing would be inserted.
    stray.insert(stray.indexOf("\xFF\xDA"), QByteArray("\x00\x11\x22", 3));
    QTest::newRow("stray bytes before the first scan, as libjpeg allows") << stray << 10 << true;
}

void TestJpegScanMap::mapsEveryScan()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(int, scans);
    QFETCH(bool, progressive);

    const JpegScanMap map = mapOf(jpeg);
    QCOMPARE(map.verdict, Verdict::Sound);
    // Each row expects at least one scan, so once this holds the call to last() below has an
    // element to return.
    QCOMPARE(map.scans.size(), scans);
    QCOMPARE(map.progressive, progressive);
    QVERIFY(scansInPlace(map, jpeg));
    // Nothing but EOI after the last scan of these encoders.
    QCOMPARE(jpeg.mid(map.scans.last().bytes.end), QByteArray("\xFF\xD9"));
    // No SOS is missed: outside the entropy data, each one starts a scan of the map.
    QCOMPARE(jpeg.count("\xFF\xDA"), scans);
}

// Chunk ends fall anywhere: inside markers, lengths, segments and fill bytes.
void TestJpegScanMap::sameMapFromAFileInChunks()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // E2 is an APP2 segment. Its 5000 bytes exceed the chunks of 1, 2 and 997 bytes used below, so
    // getting past it means crossing chunk ends; the last chunk size, 131072, is larger than the
    // segment.
    QByteArray jpeg = withSegment(scripted(JpegColour::Ycc420, ScanScript::DcRefined, 2), 0xE2,
                                  QByteArray(5000, 'x'));
    const qsizetype first = jpeg.indexOf("\xFF\xDA");
    // Searching from first + 2 steps over the first SOS, so the three bytes land before the second
    // one and make it FF FF FF FF DA.
    jpeg.insert(jpeg.indexOf("\xFF\xDA", first + 2), QByteArray(3, '\xFF')); // fill bytes
    const QString path = dir.filePath("scans.jpg");
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(jpeg) == jpeg.size());
    // Closing writes out what QFile still buffers; without it the readers below could meet a
    // shorter file.
    out.close();

    const JpegScanMap expected = mapOf(jpeg);
    QCOMPARE(expected.verdict, Verdict::Sound);
    QVERIFY(scansInPlace(expected, jpeg));
    for (const qsizetype chunk : {qsizetype(1), qsizetype(2), qsizetype(997), qsizetype(1) << 17}) {
        SafeFile file;
        QVERIFY(file.open(QFile::encodeName(path)));
        ByteReader reader(file, 0, chunk);
        const JpegScanMap map = mapJpegScans(reader);
        QCOMPARE(map.verdict, Verdict::Sound);
        // Must hold before the loop uses one index for both lists.
        QCOMPARE(map.scans.size(), expected.scans.size());
        for (int i = 0; i < map.scans.size(); ++i) {
            QCOMPARE(map.scans[i].bytes.begin, expected.scans[i].bytes.begin);
            QCOMPARE(map.scans[i].bytes.end, expected.scans[i].bytes.end);
        }
    }
}

void TestJpegScanMap::verdicts_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<Verdict>("verdict");

    const QByteArray progressive = scripted(JpegColour::Ycc420, ScanScript::Simple, 1);
    const JpegScanMap map = mapOf(progressive);
    // The rows below index the scans up to 5, so a map of another size ends this function here.
    QCOMPARE(map.scans.size(), 10);
    // An SOS segment for one component takes 10 bytes: marker 2, length 2, component count 1,
    // component 2, then Ss, Se and Ah/Al. Offset 14 is therefore four bytes into the entropy data.
    const qint64 secondScanData = map.scans[1].bytes.begin + 14;
    QTest::newRow("cut inside a scan")
        << progressive.left(secondScanData + 20) << Verdict::Truncated;
    // Ends the file inside a DHT segment, after its marker, its length and one byte of content.
    QTest::newRow("cut inside the header")
        << progressive.left(progressive.indexOf("\xFF\xC4") + 5) << Verdict::Truncated;
    QTest::newRow("cut before EOI") << progressive.chopped(2) << Verdict::Truncated;
    // Cutting between the two bytes leaves a lone 0xFF at the end, which could have begun a marker
    // or a stuffed zero. The check that follows also catches the -1 of a failed search.
    const qsizetype stuffed = progressive.indexOf(QByteArray("\xFF\x00", 2), secondScanData);
    QVERIFY(stuffed > secondScanData);
    QTest::newRow("cut after a 0xFF") << progressive.left(stuffed + 1) << Verdict::Truncated;
    QTest::newRow("501 scans") << encodeManyScansJpeg(picture(), 501) << Verdict::TooManyScans;
    // The patch lies 12 bytes into the entropy data. A marker other than RSTn ends the scan there,
    // and neither SOI nor SOF may follow a scan.
    QTest::newRow("SOI inside a scan")
        << withRange(progressive, secondScanData + 8, "\xFF\xD8") << Verdict::Unrecognised;
    QTest::newRow("SOF inside a scan")
        << withRange(progressive, secondScanData + 8, "\xFF\xC0") << Verdict::Unrecognised;
    // The restart fixture has one interval per MCU row: the first marker is RST0.
    const qint64 rst = progressive.indexOf("\xFF\xD0", secondScanData);
    QVERIFY(rst > 0);
    QTest::newRow("restart markers out of turn")
        << withRange(progressive, rst, "\xFF\xD3") << Verdict::Unrecognised;
    const QByteArray noRestarts = scripted(JpegColour::Ycc420, ScanScript::Simple);
    QTest::newRow("restart marker without an interval")
        << withRange(noRestarts, mapOf(noRestarts).scans[1].bytes.begin + 22, "\xFF\xD0")
        << Verdict::Unrecognised;
    QByteArray strayAfter = progressive;
    // Four bytes on is past the next marker and its length field. That segment keeps its old
    // length, so two bytes more than it announces follow.
    strayAfter.insert(map.scans[1].bytes.end + 4, QByteArray("\x00\x11", 2));
    QTest::newRow("stray bytes between scans") << strayAfter << Verdict::Unrecognised;

    // The second scan, an AC scan of Y, moved before the first, the DC of all.
    const ByteRange dc = map.scans[0].bytes, ac = map.scans[1].bytes;
    const QByteArray acFirst =
        progressive.left(dc.begin) + progressive.mid(ac.begin, ac.end - ac.begin) +
        progressive.mid(dc.begin, dc.end - dc.begin) + progressive.mid(ac.end);
    QTest::newRow("AC scan before the DC") << acFirst << Verdict::Unrecognised;
    const ByteRange refine = map.scans[5].bytes; // Y 1..63, bit 2 to 1
    QCOMPARE(map.scans[5].ah, 2);
    QByteArray skippedBit = progressive;
    // The sum walks the SOS segment past marker, length, component count, one component, Ss and Se
    // to index 9, the byte with Ah in its upper and Al in its lower four bits.
    skippedBit[refine.begin + 2 + 2 + 1 + 2 + 2] = char(0x10); // Ah 1, Al 0: bit 1 never sent
    QTest::newRow("refinement out of turn") << skippedBit << Verdict::Unrecognised;

    QTest::newRow("not a JPEG") << QByteArray("GIF89a....") << Verdict::Unrecognised;
    QTest::newRow("EOI before any scan")
        << QByteArray("\xFF\xD8\xFF\xD9", 4) << Verdict::Unrecognised;
    // In SOF2 the sample precision comes right after the marker and the two length bytes, hence +
    // 4.
    QTest::newRow("12-bit frame") << withRange(progressive, progressive.indexOf("\xFF\xC2") + 4,
                                               "\x0C")
                                  << Verdict::Unrecognised;
}

void TestJpegScanMap::verdicts()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(Verdict, verdict);
    QCOMPARE(mapOf(jpeg).verdict, verdict);
}

// Exactly the AC scans of the components asked for, and nothing of the others.
void TestJpegScanMap::acScansOfComponents()
{
    const QByteArray jpeg = scripted(JpegColour::Ycc420, ScanScript::Simple);
    const JpegScanMap map = mapOf(jpeg);
    QCOMPARE(map.verdict, Verdict::Sound);
    // Covers one component, all three, and none; the empty list must give no ranges at all.
    for (const QList<int> &ids : {QList<int>{1}, QList<int>{1, 2, 3}, QList<int>{}}) {
        const QList<ByteRange> ranges = map.acScansOf(ids);
        qint64 covered = 0, expected = 0;
        for (const ByteRange &r : ranges)
            covered += r.end - r.begin;
        for (const JpegScan &scan : map.scans) {
            const auto inside = [&](const ByteRange &r) {
                return r.begin <= scan.bytes.begin && scan.bytes.end <= r.end;
            };
            // A DC scan has ss 0. An AC scan of a progressive JPEG carries a single component, so
            // looking at components[0] is enough.
            const bool wanted = scan.ss > 0 && ids.contains(scan.components[0]);
            QCOMPARE(std::any_of(ranges.begin(), ranges.end(), inside), wanted);
            if (wanted)
                expected += scan.bytes.end - scan.bytes.begin;
        }
        // Merged ranges hold nothing between the scans they join.
        QCOMPARE(covered, expected);
    }
    // This file maps to 6 scans with progressive false, and then no AC ranges are given even for a
    // component it has.
    QVERIFY(
        mapOf(scripted(JpegColour::Grey, ScanScript::Simple, 0, true)).acScansOf({1}).isEmpty());
}

// No QGuiApplication is created, as QImage works without one. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestJpegScanMap)
#include "tst_jpegscanmap.moc"
