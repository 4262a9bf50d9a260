// Local
#include "core/albumcodec.h"
#include "files/sheetfile.h"
#include "imaging/thumbnailsheet.h"
#include "tests/app/programdriver.h"
#include "tests/files/pairfixtures.h"
#include "tests/support/bmpfixtures.h"
#include "tests/support/importfixtures.h"
#include "tests/support/recordfixtures.h"

// Qt
#include <QTemporaryDir>
#include <QTest>

// std
#include <memory>

using namespace vuk;
using namespace vuk::test;

namespace {

// Tests what a save does when files of the name "trip" are already in the folder. Each table row
// brings about one starting state: trip opened, saved before, opened and emptied, opened and then
// replaced on disk, or never opened. The test then saves under that name, answers the question if
// one comes, and compares the bytes on disk with either the album on screen or the pair that stood
// there before. All files lie in a temporary folder that init() makes anew for each row.
struct Pair
{
    QByteArray record;
    QByteArray sheet;

    // Equal means the same bytes in both files, so a save that replaced just one of them is
    // noticed.
    bool operator==(const Pair &) const = default;
};

// An album of `count` images as another program would have saved it.
Pair albumOf(int16_t count)
{
    ThumbnailSheet sheet;
    for (int i = 0; i < count; ++i) {
        QImage block(80, 80, QImage::Format_RGB32);
        // Colours from index 50 on keep these sheets apart from those of imported images, which
        // start at index 0.
        block.fill(indexColour(50 + i));
        sheet.putThumbnail(i, block);
    }
    return {encodeAlbum(fullAlbum(count)).bytes, encodeSheetBmp(sheet.image())};
}

} // namespace

// A save under the name of an album that exists: over the album on screen it goes without
// a word; over any other album it asks first, naming the album and both counts, and No
// leaves the files as they were and the dialog open for another name.
class TestReplaceAlbum : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void saveOverAnExistingAlbum_data();
    void saveOverAnExistingAlbum();

private:
    QString start() const { return m_dir->filePath(QStringLiteral("start")); }
    QString photos() const { return m_dir->filePath(QStringLiteral("start/photos")); }
    QString albums() const { return m_dir->filePath(QStringLiteral("start/albums")); }
    Pair pairOnDisk() const
    {
        return {fileBytes(albums() + QStringLiteral("/trip.tp")),
                fileBytes(albums() + QStringLiteral("/trip.bmp"))};
    }
    bool putPair(const Pair &pair) const
    {
        return writeBytes(albums() + QStringLiteral("/trip.tp"), pair.record) &&
               writeBytes(albums() + QStringLiteral("/trip.bmp"), pair.sheet);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestReplaceAlbum::init()
{
    // The assignment deletes the folder of the row before, with its files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(photos()));
    QVERIFY(QDir().mkpath(albums()));
    // Two small images, img1.bmp and img2.bmp, which make the "2 枚" of the question.
    QCOMPARE(writeNumberedImages(photos(), QStringLiteral("img%1.bmp"), 2, {40, 30}).size(), 2);
}

void TestReplaceAlbum::saveOverAnExistingAlbum_data()
{
    QTest::addColumn<QString>("before");   // how trip came to be, and the album on screen
    QTest::addColumn<QString>("question"); // asked, or empty
    QTest::addColumn<bool>("yes");         // the answer
    const QString another =
        QStringLiteral("アルバム「trip」は既にあり、6 枚の画像があります。2 枚の画像のアルバムで"
                       "置き換えますか？");
    // The six images are those on disk; the 0 is the album on screen after New.
    const QString empty =
        QStringLiteral("アルバム「trip」は既にあり、6 枚の画像があります。0 枚の画像のアルバムで"
                       "置き換えますか？");
    // Here the disk holds the album of three put there after the open, while the screen still
    // shows the six that were read. The question must count what is on disk now.
    const QString changed =
        QStringLiteral("アルバム「trip」は既にあり、3 枚の画像があります。6 枚の画像のアルバムで"
                       "置き換えますか？");
    const QString foreign = QStringLiteral(
        "「trip.bmp」と「trip.tp」は既にあり、アルバムのファイルではありません。置き換えますか？");
    // These rows expect no question. Their answer is No, so a question that came all the same
    // would be recorded and would also keep the files from being written.
    QTest::newRow("the album on screen, opened from it") << "opened" << QString() << false;
    QTest::newRow("the album on screen, saved there before") << "saved" << QString() << false;
    QTest::newRow("another album, はい") << "another" << another << true;
    QTest::newRow("another album, いいえ") << "another" << another << false;
    QTest::newRow("an empty album over a full one, はい") << "emptied" << empty << true;
    QTest::newRow("an empty album over a full one, いいえ") << "emptied" << empty << false;
    QTest::newRow("the album opened, replaced by another since, はい")
        << "changed" << changed << true;
    QTest::newRow("the album opened, replaced by another since, いいえ")
        << "changed" << changed << false;
    QTest::newRow("files that are no album, はい") << "foreign" << foreign << true;
    QTest::newRow("files that are no album, いいえ") << "foreign" << foreign << false;
}

void TestReplaceAlbum::saveOverAnExistingAlbum()
{
    QFETCH(QString, before);
    QFETCH(QString, question);
    QFETCH(bool, yes);
    StartedProgram p(start());
    const Pair six = albumOf(6);
    if (before == QLatin1String("foreign"))
        QVERIFY(putPair({"not an album", encodeBmp(pattern({40, 30}))}));
    else
        QVERIFY(putPair(six));
    if (before == QLatin1String("opened") || before == QLatin1String("emptied") ||
        before == QLatin1String("changed"))
        QVERIFY(p.open(albums(), QStringLiteral("trip.tp")));
    // New empties the screen after the open, so the same name now belongs to another album.
    if (before == QLatin1String("emptied"))
        p.frm().menuAction("mnuNew")->trigger();
    // The pair is changed behind the program's back: that trip was opened earlier does not make it
    // the album on screen any more.
    if (before == QLatin1String("changed"))
        QVERIFY(putPair(albumOf(3)));
    if (before == QLatin1String("saved") || before == QLatin1String("another") ||
        before == QLatin1String("foreign"))
        QVERIFY(p.importFolder(photos()));
    if (before == QLatin1String("saved")) {
        // The pair of six is still there, so this first save has to ask and is told Yes. After it
        // trip is the album on screen, and the save under test may go ahead without asking.
        BoxAnswerer first(QMessageBox::Yes);
        QVERIFY(p.save(albums(), QStringLiteral("trip")));
        QCOMPARE(first.seen.size(), 1);
    }
    // Read after all the preparation, because the "saved" and "changed" rows have replaced the
    // pair by now. This is what a No must leave.
    const Pair old = pairOnDisk();

    BoxAnswerer answerer(yes ? QMessageBox::Yes : QMessageBox::No);
    QVERIFY(p.save(albums(), QStringLiteral("trip")));

    QStringList asked;
    for (const SeenBox &box : answerer.seen) {
        asked.append(box.text);
        QCOMPARE(box.title, QStringLiteral("確認"));
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.defaultButton, QMessageBox::No);
    }
    // Comparing the whole list also catches a question asked twice.
    QCOMPARE(asked, question.isEmpty() ? QStringList() : QStringList{question});
    const bool replaced = question.isEmpty() || yes;
    AlbumRec shown = p.sengen().Album;
    // The count on screen is ImgIdx, so it is put into a copy of the record before encoding: after
    // New it is 0, after the import 2.
    shown.ImgCount = p.sengen().ImgIdx;
    const Pair onScreen{encodeAlbum(shown).bytes, encodeSheetBmp(p.program.sheet().image())};
    QCOMPARE(pairOnDisk(), replaced ? onScreen : old);
    DiaLog *dialog = p.program.dialogs().dialog();
    // A save that went through leaves no dialog in view; a refused one leaves it open with the
    // name still typed.
    QCOMPARE(dialog && dialog->isVisible(), !replaced);
    if (!replaced) {
        QCOMPARE(dialog->Text1()->text(), QStringLiteral("trip"));
        return;
    }
    // Saved there, the album on screen is saved there again without a word.
    BoxAnswerer again(QMessageBox::No);
    QVERIFY(p.save(albums(), QStringLiteral("trip")));
    QCOMPARE(again.seen.size(), 0);
    QCOMPARE(pairOnDisk(), onScreen);
}

QTEST_MAIN(TestReplaceAlbum)
#include "tst_replacealbum.moc"
