/*
 * Holds decodes that share a JpegBlocks to the pixels of decodes given none. In each test the
 * memory has first been used for another decode, so leftovers of that picture would show up as
 * wrong pixels. The equal pictures are not enough by themselves: the count from reuses() shows
 * that the memory was in fact taken up again and not quietly mapped anew. A JpegBlocks serves one
 * decode at a time here, and passes from thread to thread only under a mutex.
 */
#include "imaging/jpegblocks.h"
#include "imaging/jpegdecoder.h"
#include "imaging/jpegreader.h"
#include "tests/support/jpegfixtures.h"

#include <QTest>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace vuk;
using namespace vuk::test;

namespace {

const QSize ThumbBox(80, 80);

// With null `blocks` the decode uses memory of its own, which makes it the reference. The last
// braces set only the blocks, so the band helpers stay at their default.
ImageLoad decodeWith(const QByteArray &jpeg, const QSize &box, LoadPurpose purpose,
                     JpegBlocks *blocks)
{
    return decodeJpeg(jpeg, box,
                      {purpose, JpegChunkBytes, LoadLimits::DefaultMaxMemory, {}, {blocks}});
}

struct Case
{
    QByteArray subject;
    QByteArray other; // the same frame, another picture
    QSize box;
    LoadPurpose purpose;
};

} // namespace

// Decodes that lay out their coefficients in memory an earlier decode wrote give the
// pixels of decodes with memory of their own.
class TestJpegBlocks : public QObject
{
    Q_OBJECT

private slots:
    void reusedMemoryChangesNoPixel_data();
    void reusedMemoryChangesNoPixel();
    void everyThreadGetsThePixelsOfFreshMemory();
    void memoryOfAnotherSizeIsReplacedWithinThePlan();
};

void TestJpegBlocks::reusedMemoryChangesNoPixel_data()
{
    QTest::addColumn<QByteArray>("subject");
    QTest::addColumn<QByteArray>("other");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("purpose");
    // The purpose travels through the table as an int and is cast back in the test.
    const int thumbnail = int(LoadPurpose::Thumbnail);
    const int display = int(LoadPurpose::Display);
    // 1/8: the luma of 4:2:0 is decoded from its DC alone and its AC scans are left out.
    const QSize large(1280, 960);
    // Fitted to 80 x 80 this is 80 x 60, and a thumbnail wants twice that: 160 x 120, exactly 1/4.
    // The large size reaches the same 160 x 120 at 1/8.
    const QSize small(640, 480);
    struct Row
    {
        const char *name;
        JpegColour colour;
        ScanScript script;
        QSize size;
        QSize box;
        int purpose;
    };
    const Row rows[] = {
        {"4:2:0 thumbnail at 1/8", JpegColour::Ycc420, ScanScript::Simple, large, ThumbBox,
         thumbnail},
        {"4:2:0 thumbnail at 1/4", JpegColour::Ycc420, ScanScript::Simple, small, ThumbBox,
         thumbnail},
        {"4:2:0 shown whole", JpegColour::Ycc420, ScanScript::Simple, small, QSize(), display},
        {"4:2:2, DC in passes", JpegColour::Ycc422, ScanScript::DcRefined, large, ThumbBox,
         thumbnail},
        {"4:4:4, DC per component", JpegColour::Ycc444, ScanScript::DcPerComponent, small,
         QSize(320, 240), display},
        {"grey, DC whole", JpegColour::Grey, ScanScript::DcWhole, large, ThumbBox, thumbnail},
        {"Adobe CMYK", JpegColour::AdobeCmyk, ScanScript::Simple, small, ThumbBox, thumbnail},
    };
    for (const Row &r : rows) {
        // Both pictures share size, colour and script, so their coefficients need the same room;
        // only the seed, and with it the content, differs.
        QTest::newRow(r.name) << encodeScriptedJpeg(texture(r.size, 1), {r.colour, r.script})
                              << encodeScriptedJpeg(texture(r.size, 2), {r.colour, r.script})
                              << r.box << r.purpose;
    }
}

void TestJpegBlocks::reusedMemoryChangesNoPixel()
{
    QFETCH(QByteArray, subject);
    QFETCH(QByteArray, other);
    QFETCH(QSize, box);
    QFETCH(int, purpose);
    const auto why = LoadPurpose(purpose);
    const ImageLoad fresh = decodeWith(subject, box, why, nullptr);
    QVERIFY2(fresh.ok(), qPrintable(fresh.error));

    JpegBlocks blocks;
    QVERIFY(decodeWith(other, box, why, &blocks).ok());
    QVERIFY(blocks.bytes() > 0);
    const ImageLoad reused = decodeWith(subject, box, why, &blocks);
    QVERIFY2(reused.ok(), qPrintable(reused.error));
    // The first decode found nothing to reuse, the second found memory that fits: exactly one.
    QCOMPARE(blocks.reuses(), 1);
    QCOMPARE(reused.image, fresh.image);
    QCOMPARE(reused.pixelSize, fresh.pixelSize);
}

// Memory kept by one thread is taken up by another, decode after decode, while every
// thread decodes at once: each result is the fresh decode's.
void TestJpegBlocks::everyThreadGetsThePixelsOfFreshMemory()
{
    const QSize size(1024, 768);
    std::vector<QByteArray> pictures;
    std::vector<QImage> expected;
    for (quint32 seed = 1; seed <= 4; ++seed) {
        pictures.push_back(encodeScriptedJpeg(texture(size, seed), {}));
        expected.push_back(
            decodeWith(pictures.back(), ThumbBox, LoadPurpose::Thumbnail, nullptr).image);
        // A failed reference would be a null image, which a failed decode in a thread would match.
        QVERIFY(!expected.back().isNull());
    }

    constexpr int Threads = 6;
    constexpr int Rounds = 8;
    std::mutex mutex;
    // Starts with half as many as there are threads, so some may find it empty and make their own.
    // That happens only while the others hold all there are, so there are never more than six.
    std::vector<std::unique_ptr<JpegBlocks>> kept;
    for (int i = 0; i < Threads / 2; ++i)
        kept.push_back(std::make_unique<JpegBlocks>());
    std::atomic<int> mismatches = 0;
    std::atomic<int> reuses = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        // `t` is copied because the loop changes it; the rest is captured by reference and
        // outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < Rounds; ++round) {
                std::unique_ptr<JpegBlocks> blocks;
                {
                    // The lock covers only the taking, so that the decodes themselves overlap.
                    std::lock_guard lock(mutex);
                    if (!kept.empty()) {
                        blocks = std::move(kept.back());
                        kept.pop_back();
                    }
                }
                if (!blocks)
                    blocks = std::make_unique<JpegBlocks>();
                // Earlier rounds, perhaps in other threads, have already counted here; only the
                // difference belongs to this decode.
                const int before = blocks->reuses();
                const size_t which = size_t(t + round) % pictures.size();
                const ImageLoad load =
                    decodeWith(pictures[which], ThumbBox, LoadPurpose::Thumbnail, blocks.get());
                if (load.image != expected[which])
                    ++mismatches;
                reuses += blocks->reuses() - before;
                std::lock_guard lock(mutex);
                // Put in at the front and taken from the back, the memory goes round the threads,
                // the longest kept first.
                kept.insert(kept.begin(), std::move(blocks));
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(mismatches.load(), 0);
    // Of 48 decodes at most six are the first in their memory, so well over the 24 asked for can
    // reuse it.
    QVERIFY(reuses.load() > Threads * Rounds / 2);
}

// A frame of another size cannot use what is kept: the memory is mapped anew for it, and
// libjpeg stays within the reader's plan either way.
void TestJpegBlocks::memoryOfAnotherSizeIsReplacedWithinThePlan()
{
    const QByteArray large = encodeScriptedJpeg(texture(QSize(900, 700), 3), {});
    const QByteArray small = encodeScriptedJpeg(texture(QSize(500, 300), 4), {});
    JpegBlocks blocks;
    qint64 largeBytes = 0;
    // The first pass maps memory, the second replaces it for the smaller frame, and the third
    // reuses it, hence the single reuse below.
    for (const QByteArray *jpeg : {&large, &small, &small}) {
        JpegReader reader(*jpeg);
        reader.setBlocks(&blocks);
        QVERIFY(reader.readHeader());
        QVERIFY(reader.setScale(2, true));
        // Both figures are taken before the decode, since libjpeg frees the frame's description
        // with it.
        const qint64 planned = reader.plannedMemory();
        const qint64 coefficients = reader.coefficientBytes();
        reader.setMemoryLimit(planned);
        QImage image(reader.outputSize(), QImage::Format_RGB32);
        QVERIFY(reader.decode(image.bits(), image.bytesPerLine()));
        QVERIFY(reader.memoryUsed() <= planned);
        // What is kept matches this frame exactly, so the larger mapping is not held on to.
        QCOMPARE(blocks.bytes(), coefficients);
        if (jpeg == &large)
            largeBytes = blocks.bytes();
    }
    QVERIFY(blocks.bytes() < largeBytes);
    QCOMPARE(blocks.reuses(), 1);
    QCOMPARE(decodeWith(small, ThumbBox, LoadPurpose::Thumbnail, &blocks).image,
             decodeWith(small, ThumbBox, LoadPurpose::Thumbnail, nullptr).image);
}

QTEST_GUILESS_MAIN(TestJpegBlocks)
#include "tst_jpegblocks.moc"
