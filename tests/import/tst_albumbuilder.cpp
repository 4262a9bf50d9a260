/*
 * Fills temporary folders with small pictures, runs AlbumBuilder over them and checks the
 * AlbumRec, the ThumbnailSheet and the BuildResult it leaves. A picture's colour comes from its
 * index in the list, so a pixel read from a slot tells which file landed there. Other tests cover
 * the hooks the build calls on its way, files and folders that cannot be read, names that are not
 * text, and recordImage by itself. The folder goes in twice, as bytes for reading and as text for
 * the record.
 */
#include "import/albumbuilder.h"

// Local
#include "tests/support/importfixtures.h"
#include "tests/support/rawnames.h"

// Qt
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// std
#include <cstdlib>
#include <memory>

using namespace vuk;

namespace {

const QColor White(255, 255, 255);

// Returns the bytes instead of writing a file, so that a row can cut them short. BMP rows are
// stored uncompressed here, which makes the effect of a cut predictable.
QByteArray greenBmp(QSize size)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

} // namespace

class TestAlbumBuilder : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row. The album and
    // the sheet are members of the one test object, so without the reset they would carry images
    // over from the test before.
    void init();
    void fillsRecordAndSheetInListOrder();
    void takesTheFirstHundredEntries();
    void skipsUnreadableFile_data();
    void skipsUnreadableFile();
    void hooksSeeEachImageInTurn_data();
    void hooksSeeEachImageInTurn();
    void namesFilesWhoseNamesCannotBeShown();
    void leavesEntriesPastTheAlbumAlone();
    void recordImageJoinsPlainlyAndKeeps16Bits_data();
    void recordImageJoinsPlainlyAndKeeps16Bits();
    void unreadableFolderImportsNothing();
    void readsTheFolderByItsBytesAndRecordsItsText();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Replacing it in init() destroys the previous QTemporaryDir, which removes that folder with
    // its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The builders write into this record and the sheet below directly, also while the build is
    // still running, as the hooks test checks.
    AlbumRec m_album;
    ThumbnailSheet m_sheet;
};

void TestAlbumBuilder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_album = AlbumRec();
    m_sheet.clear();
}

void TestAlbumBuilder::fillsRecordAndSheetInListOrder()
{
    // Natural order puts img2 before img10; a portrait JPEG and a file of the wrong pattern
    // sit among them.
    const QStringList bmps =
        test::writeNumberedImages(m_dir->path(), QStringLiteral("img%1.bmp"), 11, {160, 100});
    QCOMPARE(bmps.size(), 11);
    QVERIFY(test::writeFilledImage(path("img12.jpg"), {60, 120}, test::indexColour(11)));
    // Must not be imported: the total of 12 below is the 11 BMPs and the JPEG.
    QVERIFY(test::writeFilledImage(path("img13.png"), {60, 120}, Qt::black));

    QList<int> progressDone;
    AlbumBuilder builder(m_album, m_sheet);
    // A failing QCOMPARE returns only from this lambda. The test is marked as failed, but the
    // build goes on.
    builder.setProgress([&](int done, int total, const QString &) {
        QCOMPARE(total, 12);
        progressDone.append(done);
    });
    const BuildResult result = builder.build(QFile::encodeName(m_dir->path()), m_dir->path());

    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.imported, 12);
    QVERIFY(result.skipped.isEmpty());
    QCOMPARE(m_album.ImgCount, 12);
    // Thirteen calls for twelve images: one before each image with the number done so far, and one
    // at the end.
    QCOMPARE(progressDone, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    for (int i = 0; i < 12; ++i) {
        const QString name = i < 11 ? bmps[i] : QStringLiteral("img12.jpg");
        QCOMPARE(m_album.FileName[i], name);
        QCOMPARE(m_album.FilePath[i], m_dir->path() + QLatin1Char('/') + name);
        const QPoint slot = ThumbnailSheet::slotOrigin(i);
        if (i < 11) {
            // The record keeps the size of the original, while the sheet holds the picture scaled
            // to fit 80 x 80: 160 x 100 becomes 80 x 50, and 60 x 120 becomes 40 x 80.
            QCOMPARE(m_album.ImgSize[i], (std::array<int16_t, 2>{160, 100}));
            // 80 x 50 at the slot's top-left, the background below it.
            QCOMPARE(test::pixelAt(m_sheet.image(), slot.x() + 79, slot.y() + 49),
                     test::indexColour(i));
            QCOMPARE(test::pixelAt(m_sheet.image(), slot.x() + 40, slot.y() + 50), White);
        } else {
            QCOMPARE(m_album.ImgSize[i], (std::array<int16_t, 2>{60, 120}));
            // 40 x 80 of a JPEG: near the colour, with the background to its right.
            const QColor shown = test::pixelAt(m_sheet.image(), slot.x() + 20, slot.y() + 40);
            const QColor wanted = test::indexColour(i);
            QVERIFY(std::abs(shown.red() - wanted.red()) <= 8);
            QVERIFY(std::abs(shown.blue() - wanted.blue()) <= 8);
            QCOMPARE(test::pixelAt(m_sheet.image(), slot.x() + 40, slot.y() + 40), White);
        }
    }
    QCOMPARE(test::pixelAt(m_sheet.image(), 160 + 10, 160 + 10), White); // slot 12
}

void TestAlbumBuilder::takesTheFirstHundredEntries()
{
    QCOMPARE(
        test::writeNumberedImages(m_dir->path(), QStringLiteral("p%1.bmp"), 150, {8, 8}).size(),
        150);
    AlbumBuilder builder(m_album, m_sheet);
    // However many jobs decode, record and slots have to follow the order of the list.
    builder.setJobs(3);
    const BuildResult result = builder.build(QFile::encodeName(m_dir->path()), m_dir->path());

    QCOMPARE(result.imported, 100);
    // All matching files are counted as found, although only the first 100 fit into the album.
    QCOMPARE(result.found, 150);
    QCOMPARE(m_album.ImgCount, 100);
    QCOMPARE(m_album.FileName[0], QStringLiteral("p1.bmp"));
    // Shows natural order again: sorted by characters, p100 would come right after p1 and p10, at
    // index 2.
    QCOMPARE(m_album.FileName[99], QStringLiteral("p100.bmp"));
    // The top-left pixel of slot 99. An 8 x 8 picture is not enlarged, so its slot is coloured
    // only near that corner.
    QCOMPARE(test::pixelAt(m_sheet.image(), 320, 1520), test::indexColour(99));
}

void TestAlbumBuilder::skipsUnreadableFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("garbage") << QByteArray("this is not a picture");
    QTest::newRow("empty") << QByteArray();
    // The header promises more rows than the file holds.
    QTest::newRow("truncated") << greenBmp({40, 40}).left(2400);
    // Too wide for the record's 16-bit size, yet a small file.
    QTest::newRow("wider than 32767") << greenBmp({MaxPixelExtent + 1, 1});
}

// The fourth of six files cannot be read: it is named with a reason, the fifth takes its
// slot, and the album is one image shorter.
void TestAlbumBuilder::skipsUnreadableFile()
{
    QFETCH(QByteArray, content);
    const QStringList names{"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp", "f.bmp"};
    // The colour follows the position in names and not the slot, so colour 4 found in slot 3
    // proves that e.bmp moved up.
    for (int i = 0; i < names.size(); ++i) {
        if (i == 3)
            QVERIFY(test::writeBytes(path(names[i]), content));
        else
            QVERIFY(test::writeFilledImage(path(names[i]), {80, 80}, test::indexColour(i)));
    }
    QList<SkippedFile> reported;
    AlbumBuilder builder(m_album, m_sheet);
    builder.setSkipped([&](const SkippedFile &file) { reported.append(file); });
    const BuildResult result = builder.build(QFile::encodeName(m_dir->path()), m_dir->path());

    // A skipped file does not make the build fail; it is reported through the hook and listed in
    // the result.
    QVERIFY(result.ok());
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported[0].name, QStringLiteral("d.bmp"));
    QVERIFY(!reported[0].reason.isEmpty());
    QCOMPARE(result.skipped.size(), 1);
    QCOMPARE(result.imported, 5);
    QCOMPARE(m_album.ImgCount, 5);
    QCOMPARE(m_album.FileName[3], QStringLiteral("e.bmp"));
    QCOMPARE(m_album.FileName[4], QStringLiteral("f.bmp"));
    // Slot 3 starts at (240, 0), so this is its middle.
    QCOMPARE(test::pixelAt(m_sheet.image(), 240 + 40, 40), test::indexColour(4));
    QCOMPARE(test::pixelAt(m_sheet.image(), 40, 80 + 40), White); // slot 5 stays blank
}

void TestAlbumBuilder::hooksSeeEachImageInTurn_data()
{
    QTest::addColumn<QString>("end"); // what ends the import early: "stop", "placed", "wait"
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("abandoned");
    // The number after "wait" is the position in the list, the one after "placed" and "counted" is
    // the slot. They part after c, which gets no slot: d is "wait 3" but "placed 2".
    const QStringList first{"progress 0/4 a.bmp", "wait 0", "placed 0", "counted 0",
                            "progress 1/4 b.bmp", "wait 1"};
    const QStringList toC =
        first + QStringList{"placed 1", "counted 1", "progress 2/4 c.bmp", "wait 2", "bad c.bmp"};
    QTest::newRow("skip: d takes the third place")
        << "" << 100
        << toC +
               QStringList{"progress 3/4 d.bmp", "wait 3", "placed 2", "counted 2", "progress 4/4"}
        << 3 << false;
    // Stop is an orderly end. The closing progress call still comes, with c among the done as 3/4,
    // and the result is not marked as abandoned.
    QTest::newRow("stop at c") << "stop" << 100 << toC + QStringList{"progress 3/4"} << 2 << false;
    // When this hook refuses, b is already in the record and on the sheet, but it is not counted,
    // so the album ends after a.
    QTest::newRow("placed gives up at b")
        << "placed" << 100 << first + QStringList{"placed 1"} << 1 << true;
    QTest::newRow("wait gives up at b") << "wait" << 100 << first << 1 << true;
    // The limit also lowers the total that progress reports, from 4 to 2.
    QTest::newRow("limit 2") << "" << 2
                             << QStringList{"progress 0/2 a.bmp", "wait 0", "placed 0", "counted 0",
                                            "progress 1/2 b.bmp", "wait 1", "placed 1", "counted 1",
                                            "progress 2/2"}
                             << 2 << false;
}

// a, b, c (no image) and d through every hook of the loop: each image in list order, counted
// once placed, and the end reported unless a hook gave up.
void TestAlbumBuilder::hooksSeeEachImageInTurn()
{
    QFETCH(QString, end);
    QFETCH(int, limit);
    QFETCH(QStringList, log);
    QFETCH(int, count);
    QFETCH(bool, abandoned);
    for (const char *name : {"a.bmp", "b.bmp", "d.bmp"})
        QVERIFY(test::writeFilledImage(path(name), {8, 8}, test::indexColour(name[0] - 'a')));
    QVERIFY(test::writeBytes(path("c.bmp"), "not an image"));
    // Listed here and handed to the build overload that takes entries; the other tests let build
    // list the folder itself.
    const QList<FolderEntry> entries =
        listFolder(QFile::encodeName(m_dir->path()), m_dir->path(), QLatin1String(ImportPatterns))
            .entries;

    QStringList seen;
    AlbumBuilder builder(m_album, m_sheet);
    builder.setLimit(limit);
    builder.setProgress([&](int done, int total, const QString &name) {
        // The closing call has an empty name; trimmed() drops the space it leaves, giving
        // "progress 4/4".
        seen.append(QStringLiteral("progress %1/%2 %3").arg(done).arg(total).arg(name).trimmed());
    });
    // Returning false gives up the build. Index 1 is b.bmp.
    builder.setWait([&](DecodePipeline &, int index) {
        seen.append(QStringLiteral("wait %1").arg(index));
        return !(end == QLatin1String("wait") && index == 1);
    });
    builder.setBadFile([&](const SkippedFile &file) {
        seen.append(QStringLiteral("bad ") + file.name);
        return end == QLatin1String("stop") ? AlbumBuilder::BadFileChoice::Stop
                                            : AlbumBuilder::BadFileChoice::Skip;
    });
    builder.setPlaced([&](int index, const QImage &thumbnail) {
        seen.append(QStringLiteral("placed %1").arg(index));
        // QCOMPARE contains a bare return, which does not compile in a lambda that returns bool.
        // The inner lambda returns void and takes it, so a failure is recorded while the hook
        // still gives its own answer.
        [&] { QCOMPARE(thumbnail.size(), QSize(8, 8)); }();
        // The record and the sheet hold the image already; the count does not yet.
        [&] { QCOMPARE(m_album.ImgCount, index); }();
        [&] { QCOMPARE(test::pixelAt(m_sheet.slot(index), 4, 4), thumbnail.pixelColor(4, 4)); }();
        return !(end == QLatin1String("placed") && index == 1);
    });
    // Called once ImgCount includes the image, so the count is one higher here than in the placed
    // hook.
    builder.setCounted([&](int index) {
        seen.append(QStringLiteral("counted %1").arg(index));
        [&] { QCOMPARE(m_album.ImgCount, index + 1); }();
    });
    const BuildResult result =
        builder.build(QFile::encodeName(m_dir->path()), m_dir->path(), entries);

    QCOMPARE(seen, log);
    QCOMPARE(result.abandoned, abandoned);
    QCOMPARE(result.imported, count);
    QCOMPARE(m_album.ImgCount, count);
    // The letters are the files that can reach the record, without c: a count of 3 picks index 2,
    // d.bmp. Each row expects a count of at least 1, so the index is not negative.
    QCOMPARE(m_album.FileName[count - 1], QString(QLatin1Char("abd"[count - 1])) + ".bmp");
}

void TestAlbumBuilder::namesFilesWhoseNamesCannotBeShown()
{
    // Neither UTF-8 nor code page 932: the listing cannot give the name as text.
    test::RawNames made;
    // The name is passed as raw bytes because path() takes a QString, which cannot carry it.
    QVERIFY(made.file(QFile::encodeName(m_dir->path()) + "/\xff\xfe.bmp"));
    QVERIFY(test::writeFilledImage(path("ok.bmp"), {8, 8}, Qt::red));

    const BuildResult result =
        AlbumBuilder(m_album, m_sheet).build(QFile::encodeName(m_dir->path()), m_dir->path());

    QCOMPARE(result.imported, 1);
    QCOMPARE(result.skipped.size(), 1);
    // For display the two bytes are spelled out as escapes, with real backslashes in the text,
    // while nativeName keeps the bytes as they are on disk.
    QCOMPARE(result.skipped[0].name, QStringLiteral("\\xff\\xfe.bmp"));
    QCOMPARE(result.skipped[0].nativeName, QByteArray("\xff\xfe.bmp"));
    QCOMPARE(result.skipped[0].reason,
             QStringLiteral("ファイル名を文字に直せないため取り込めません"));
}

void TestAlbumBuilder::leavesEntriesPastTheAlbumAlone()
{
    // Ten old entries, of which an import of three may overwrite only the first three.
    for (int i = 0; i < 10; ++i) {
        m_album.FileName[i] = QStringLiteral("old%1.jpg").arg(i);
        m_album.ImgSize[i] = {1, 2};
        m_album.FilePath[i] = QStringLiteral("/old/old%1.jpg").arg(i);
    }
    m_album.ImgCount = 10;
    const AlbumRec before = m_album;
    test::writeNumberedImages(m_dir->path(), QStringLiteral("n%1.bmp"), 3, {8, 8});

    const BuildResult result =
        AlbumBuilder(m_album, m_sheet).build(QFile::encodeName(m_dir->path()), m_dir->path());

    QCOMPARE(result.imported, 3);
    QCOMPARE(m_album.ImgCount, 3);
    QCOMPARE(m_album.FileName[2], QStringLiteral("n3.bmp"));
    // The old values stay in the record after the import, so ImgCount alone tells where the album
    // ends.
    for (int i = 3; i < 10; ++i) {
        QCOMPARE(m_album.FileName[i], before.FileName[i]);
        QCOMPARE(m_album.ImgSize[i], before.ImgSize[i]);
        QCOMPARE(m_album.FilePath[i], before.FilePath[i]);
    }
}

void TestAlbumBuilder::recordImageJoinsPlainlyAndKeeps16Bits_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("path"); // empty: refused
    QTest::newRow("folder") << "/home/u/写真" << QSize(640, 480) << true << ""
                            << "/home/u/写真/a.bmp";
    // The join adds a slash without looking at how the folder ends, so "/" and "a.bmp" give
    // "//a.bmp".
    QTest::newRow("root doubles the slash") << "/" << QSize(1, 1) << true << ""
                                            << "//a.bmp";
    QTest::newRow("trailing slash kept") << "/mnt/" << QSize(1, 1) << true << ""
                                         << "/mnt//a.bmp";
    // 32767 is the largest value of int16_t, the type ImgSize stores; one more in either direction
    // has to be refused.
    QTest::newRow("largest size") << "/p" << QSize(32767, 32767) << true << ""
                                  << "/p/a.bmp";
    QTest::newRow("too wide") << "/p" << QSize(32768, 10) << true << ""
                              << "";
    QTest::newRow("too high") << "/p" << QSize(10, 40000) << true << ""
                              << "";
    QTest::newRow("decode failed") << "/p" << QSize(8, 8) << false << "壊れています"
                                   << "";
    // A load that gave neither a picture nor a reason is still refused, with a reason.
    QTest::newRow("no picture") << "/p" << QSize(8, 8) << false << ""
                                << "";
}

void TestAlbumBuilder::recordImageJoinsPlainlyAndKeeps16Bits()
{
    QFETCH(QString, folder);
    QFETCH(QSize, size);
    QFETCH(bool, picture);
    QFETCH(QString, error);
    // Declares a local variable that hides the member function path() for the rest of this test.
    QFETCH(QString, path);
    // The size is a field apart from the picture, so 32768 x 10 can be tried with an image of only
    // 8 x 8.
    ImageLoad load{picture ? QImage(8, 8, QImage::Format_RGB32) : QImage(), size, error};
    const QString reason = recordImage(m_album, 7, folder, QStringLiteral("a.bmp"), load);
    if (path.isEmpty()) {
        // A refusal always has to give a reason, and the text of the load's own error is passed on
        // unchanged.
        QVERIFY(!reason.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(reason, error);
        // init() left the record empty, so this shows that a refusal writes none of the fields,
        // not even the name.
        QCOMPARE(m_album, AlbumRec());
        return;
    }
    QVERIFY(reason.isEmpty());
    QCOMPARE(m_album.FileName[7], QStringLiteral("a.bmp"));
    QCOMPARE(m_album.FilePath[7], path);
    QCOMPARE(m_album.ImgSize[7][0], size.width());
    QCOMPARE(m_album.ImgSize[7][1], size.height());
}

void TestAlbumBuilder::unreadableFolderImportsNothing()
{
    // When the folder cannot be listed, the count of the album that was there before has to
    // survive.
    m_album.ImgCount = 4;
    const BuildResult result =
        AlbumBuilder(m_album, m_sheet).build(QFile::encodeName(path("missing")), path("missing"));
    QVERIFY(!result.ok());
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(result.imported, 0);
    QCOMPARE(m_album.ImgCount, 4);
}

void TestAlbumBuilder::readsTheFolderByItsBytesAndRecordsItsText()
{
    // These two bytes are not valid UTF-8, so the folder can be reached only through its bytes.
    const QByteArray folder = QFile::encodeName(m_dir->path()) + "/\x82\xa0";
    test::RawNames made;
    QVERIFY(made.folder(folder));
    QVERIFY(test::writeFilledImage(path("a.bmp"), {8, 8}, Qt::red));
    // The picture is first written under an ordinary name, since writeFilledImage is given a
    // QString path, and then moved into the folder.
    QVERIFY(made.move(QFile::encodeName(path("a.bmp")), folder + "/a.bmp"));

    // The text differs from the real location on purpose: files are found through the bytes, and
    // FilePath is joined from the text alone.
    const BuildResult result =
        AlbumBuilder(m_album, m_sheet).build(folder, QStringLiteral("/x/あ"));
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.imported, 1);
    QCOMPARE(m_album.FilePath[0], QStringLiteral("/x/あ/a.bmp"));
}

QTEST_GUILESS_MAIN(TestAlbumBuilder)
#include "tst_albumbuilder.moc"
