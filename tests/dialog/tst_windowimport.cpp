#include "core/sengen.h"
#include "dialog/importjob.h"
#include "imaging/thumbnailsheet.h"
#include "import/folderlisting.h"
#include "tests/support/importfixtures.h"
#include "tests/support/rawnames.h"
#include "tests/window/cellpart.h"
#include "window/albumview.h"
#include "window/albumwindow.h"
#include "window/cellgrid.h"
#include "window/mainfrm.h"
#include "window/thumbbox.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

using namespace vuk;

namespace {

// Image i of a fixture folder is img<i + 1>.bmp, 40 x 30, in a colour of its own.
QColor colourOf(int i)
{
    return test::indexColour(i);
}

QString nameOf(int i)
{
    return QStringLiteral("img%1.bmp").arg(i + 1);
}

// Writes `count` images into `dir`; image `broken` (if any) is garbage.
void writeImages(const QString &dir, int count, int broken = -1)
{
    QCOMPARE(
        test::writeNumberedImages(dir, QStringLiteral("img%1.bmp"), count, QSize(40, 30)).size(),
        count);
    if (broken >= 0)
        QVERIFY(test::writeBytes(dir + QLatin1Char('/') + nameOf(broken), "not an image"));
}

// The main window as the program has it, after the start-up.
struct Program
{
    Sengen sengen;
    ThumbnailSheet sheet;
    std::unique_ptr<AlbumWindow> window;
    MainFrm *frm = nullptr;
    AlbumView *view = nullptr;

    Program()
    {
        sengen.MaxImages = 100;
        window = std::make_unique<AlbumWindow>(sengen, sheet);
        frm = &window->frm();
        view = &window->view();
    }

    void import(const QString &folder, ImportJob::BadFile badFile = {})
    {
        ImportJob job(sengen, *frm, *view, sheet);
        if (badFile)
            job.setBadFileHandler(badFile);
        job.run(
            folder,
            listFolder(QFile::encodeName(folder), folder, QStringLiteral("*.bmp;*.jpg")).entries);
    }

    QList<int> visibleCells() const
    {
        QList<int> cells;
        for (int n = 0; n < 10; ++n)
            if (frm->cells().Pic(n)->isVisible())
                cells.append(n);
        return cells;
    }

    QColor cellColour(int n) const { return frm->cells().img(n)->picture().pixelColor(5, 5); }
    QColor slotColour(int i) const
    {
        return sheet.image().pixelColor(ThumbnailSheet::slotOrigin(i) + QPoint(5, 5));
    }
};

// Notes, each time a cell's frame becomes visible, the cell and the captions it shows then.
class CellShowWatch : public QObject
{
public:
    explicit CellShowWatch(const MainFrm &frm) : m_frm(frm) { qApp->installEventFilter(this); }
    ~CellShowWatch() override { qApp->removeEventFilter(this); }

    QStringList seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            for (int n = 0; n < CellGrid::CellCount; ++n) {
                if (watched == m_frm.cells().Pic(n))
                    seen.append(QStringLiteral("%1 %2%3").arg(n).arg(
                        m_frm.cells().Lab_Nam(n)->text(), m_frm.cells().Lab_Siz(n)->text()));
            }
        }
        return false;
    }

private:
    const MainFrm &m_frm;
};

} // namespace

class TestWindowImport : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void fewImagesNeedNoShift_data();
    void fewImagesNeedNoShift();
    void theBoxShowsCyanWhereTheThumbnailEnds();
    void tenImagesShiftOnceAndRedraw();
    void hundredImagesShiftNineteenTimes();
    void onlyTheFirstHundredAreTaken();
    void emptyListGivesEmptyAlbum();
    void albumOf23AtRowFourAndAtTheEnd();
    void secondImportStartsAwayFromTop();
    void newHidesEveryCellWhateverTheScrollBarDoes();
    void aCellShowsItsOwnCaptionsFromTheMomentItAppears();
    void brokenFileIsSkippedOrEndsTheImport_data();
    void brokenFileIsSkippedOrEndsTheImport();
    void cellsMapToTheImagesTheyShowDuringTheFirstImport();
    void wheelAndKeysMoveTheScrollBar();
    void exitAtAYieldStopsTheImport();
    void importLeavesTheClipboardAndWorkFilesAlone();
    void unnamableFilesAreNamedBeforeTheImport();
    void folderIsReadByItsBytesAndRecordedByItsText_data();
    void folderIsReadByItsBytesAndRecordedByItsText();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWindowImport::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestWindowImport::fewImagesNeedNoShift_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("1") << 1;
    QTest::newRow("9") << 9;
}

void TestWindowImport::fewImagesNeedNoShift()
{
    QFETCH(int, count);
    writeImages(m_dir->path(), count);
    Program p;
    QSignalSpy scrolled(p.frm, &MainFrm::scrollValueChanged);
    QSignalSpy texts(p.frm, &MainFrm::statusTextSet);
    p.import(m_dir->path());

    QCOMPARE(scrolled.count(), 0);
    QCOMPARE(p.sengen.Album.ImgCount, count);
    QCOMPARE(p.sengen.ScrollReady, 1);
    QCOMPARE(p.sengen.AlbumShown, 1);
    QList<int> expected;
    for (int n = 0; n < count; ++n) {
        expected.append(n);
        QCOMPARE(p.frm->cells().Lab_Nam(n)->text(), nameOf(n));
        // Written by the import and never redrawn: the multiplication sign stays.
        QCOMPARE(p.frm->cells().Lab_Siz(n)->text(), QStringLiteral(" 40 \u00D7 30"));
        QCOMPARE(p.cellColour(n), colourOf(n));
        QCOMPARE(p.slotColour(n), colourOf(n));
        QCOMPARE(p.sengen.Album.FilePath[n], m_dir->path() + QLatin1Char('/') + nameOf(n));
        QCOMPARE(p.sengen.Album.ImgSize[n][0], 40);
        QCOMPARE(p.sengen.Album.ImgSize[n][1], 30);
    }
    QCOMPARE(p.visibleCells(), expected);

    QStringList seen;
    for (const QList<QVariant> &args : texts)
        seen.append(args.at(0).toString());
    QStringList wanted{QString()};
    for (int i = 0; i <= count; ++i)
        wanted.append(QStringLiteral("( %1/%2取り込み済)").arg(i).arg(count));
    wanted.append(QStringLiteral("%1枚の画像取り込み終了").arg(count));
    QCOMPARE(seen, wanted);
    QCOMPARE(p.frm->statusText(), QStringLiteral("%1枚の画像取り込み終了").arg(count));
}

// A thumbnail of a 4:3 image covers the top of its box: below it the box's own cyan shows,
// as in a box that holds no picture.
void TestWindowImport::theBoxShowsCyanWhereTheThumbnailEnds()
{
    writeImages(m_dir->path(), 1);
    Program p;
    p.import(m_dir->path());

    const QImage shown = test::cellPart(*p.frm, "img", 0)->grab().toImage();
    QCOMPARE(shown.size(), QSize(80, 80));
    QCOMPARE(shown.pixelColor(5, 5), colourOf(0));
    QCOMPARE(shown.pixelColor(5, 75), ThumbBox::background());
    QCOMPARE(shown.pixelColor(75, 75), ThumbBox::background());
}

void TestWindowImport::tenImagesShiftOnceAndRedraw()
{
    writeImages(m_dir->path(), 10);
    Program p;
    QSignalSpy scrolled(p.frm, &MainFrm::scrollValueChanged);
    p.import(m_dir->path());

    QCOMPARE(scrolled.count(), 2);
    QCOMPARE(scrolled.at(0).at(0).toInt(), 160);
    QCOMPARE(scrolled.at(1).at(0).toInt(), 0);
    QCOMPARE(p.sengen.TopRow, 0);
    QCOMPARE(p.visibleCells(), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    for (int n = 0; n < 10; ++n) {
        QCOMPARE(p.frm->cells().Lab_Nam(n)->text(), nameOf(n));
        QCOMPARE(p.frm->cells().Lab_Siz(n)->text(), QStringLiteral(" 40 x 30"));
        QCOMPARE(p.cellColour(n), colourOf(n));
        QCOMPARE(p.view->albumIndexOfCell(n), n);
    }
}

void TestWindowImport::hundredImagesShiftNineteenTimes()
{
    writeImages(m_dir->path(), 100);
    Program p;
    QSignalSpy scrolled(p.frm, &MainFrm::scrollValueChanged);
    p.import(m_dir->path());

    // Raised after images 9, 14, …, 94 (18 times) up to 2880; not after image 99.
    QCOMPARE(scrolled.count(), 19);
    for (int k = 0; k < 18; ++k)
        QCOMPARE(scrolled.at(k).at(0).toInt(), 160 * (k + 1));
    QCOMPARE(scrolled.at(18).at(0).toInt(), 0);
    QCOMPARE(p.sengen.Album.ImgCount, 100);
    for (int i : {0, 4, 5, 12, 99})
        QCOMPARE(p.slotColour(i), colourOf(i));
    QCOMPARE(p.frm->statusText(), QStringLiteral("100枚の画像取り込み終了"));
    QCOMPARE(p.frm->statusNote(), QString());
}

// The completion text stays as it is; beside it, and as the status bar's tooltip, the
// window says how many images the folder held. The next import, of a folder that fits an
// album, says nothing of it.
void TestWindowImport::onlyTheFirstHundredAreTaken()
{
    writeImages(m_dir->path(), 150);
    Program p;
    QSignalSpy texts(p.frm, &MainFrm::statusTextSet);
    p.import(m_dir->path());
    QCOMPARE(p.sengen.Album.ImgCount, 100);
    QCOMPARE(p.sengen.Album.FileName[99], nameOf(99));
    QVERIFY(texts.contains(QList<QVariant>{QStringLiteral("( 100/100取り込み済)")}));
    QCOMPARE(p.frm->statusText(), QStringLiteral("100枚の画像取り込み終了"));
    const QString note = QStringLiteral("150 枚のうち 100 枚を取り込みました");
    QCOMPARE(p.frm->statusNote(), note);
    QCOMPARE(p.frm->StBar()->toolTip(), note);
    const auto *field = p.frm->StBar()->findChild<QLabel *>(QStringLiteral("StBarNote"));
    QVERIFY(field && field->isVisibleTo(p.frm));
    QCOMPARE(field->text(), note);

    QTemporaryDir few;
    writeImages(few.path(), 3);
    p.import(few.path());
    QCOMPARE(p.frm->statusText(), QStringLiteral("3枚の画像取り込み終了"));
    QCOMPARE(p.frm->statusNote(), QString());
    QCOMPARE(p.frm->StBar()->toolTip(), QString());
    QVERIFY(!field->isVisibleTo(p.frm));
}

void TestWindowImport::emptyListGivesEmptyAlbum()
{
    Program p;
    QSignalSpy texts(p.frm, &MainFrm::statusTextSet);
    p.import(m_dir->path());
    QCOMPARE(p.sengen.Album.ImgCount, 0);
    QCOMPARE(texts.count(), 3);
    QCOMPARE(texts.at(1).at(0).toString(), QStringLiteral("( 0/0取り込み済)"));
    QCOMPARE(texts.at(2).at(0).toString(), QStringLiteral("0枚の画像取り込み終了"));
    QVERIFY(p.visibleCells().isEmpty());
    // The album layout still applies: the window has grown to 640 x 480.
    QCOMPARE(p.frm->frameGeometry().size(), QSize(640, 480));
}

void TestWindowImport::albumOf23AtRowFourAndAtTheEnd()
{
    writeImages(m_dir->path(), 23);
    Program p;
    p.import(m_dir->path());

    p.frm->setScrollValue(640);
    QCOMPARE(p.sengen.TopRow, 4);
    QCOMPARE(p.visibleCells(), QList<int>({0, 1, 2}));
    for (int n = 0; n < 3; ++n) {
        QCOMPARE(p.frm->cells().Lab_Nam(n)->text(), nameOf(20 + n));
        QCOMPARE(p.cellColour(n), colourOf(20 + n));
        QCOMPARE(p.view->albumIndexOfCell(n), 20 + n);
    }
    p.frm->setScrollValue(2880);
    QCOMPARE(p.sengen.TopRow, 18);
    QVERIFY(p.visibleCells().isEmpty());
    // Between two rows the row above is taken.
    p.frm->setScrollValue(479);
    QCOMPARE(p.sengen.TopRow, 2);
    QCOMPARE(p.frm->cells().Lab_Nam(0)->text(), nameOf(10));
}

void TestWindowImport::secondImportStartsAwayFromTop()
{
    writeImages(m_dir->path(), 23);
    Program p;
    p.import(m_dir->path());
    p.frm->setScrollValue(320);

    QTemporaryDir second;
    writeImages(second.path(), 12);
    QSignalSpy scrolled(p.frm, &MainFrm::scrollValueChanged);
    p.import(second.path());
    // Raised once from 320 after the tenth image, then back to the top.
    QCOMPARE(scrolled.count(), 2);
    QCOMPARE(scrolled.at(0).at(0).toInt(), 480);
    QCOMPARE(scrolled.at(1).at(0).toInt(), 0);
    QCOMPARE(p.sengen.Album.ImgCount, 12);
    QCOMPARE(p.visibleCells(), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    for (int n = 0; n < 10; ++n) {
        QCOMPARE(p.frm->cells().Lab_Siz(n)->text(), QStringLiteral(" 40 x 30"));
        QCOMPARE(p.cellColour(n), colourOf(n));
    }
    // The earlier album's tail stays in the record's higher entries.
    QCOMPARE(p.sengen.Album.FileName[20], nameOf(20));
}

void TestWindowImport::newHidesEveryCellWhateverTheScrollBarDoes()
{
    writeImages(m_dir->path(), 12);
    Program p;
    p.import(m_dir->path());
    p.frm->mnuNew_Click();
    QCOMPARE(p.sengen.Album.ImgCount, 12);
    for (int value : {160, 0, 320})
        p.frm->setScrollValue(value);
    QVERIFY(p.visibleCells().isEmpty());
}

// Through the first import of a run (cells still "Label1"/"Label2"), the band shift that
// leaves the lower row's old captions in its hidden cells, and the redraw at the end.
void TestWindowImport::aCellShowsItsOwnCaptionsFromTheMomentItAppears()
{
    writeImages(m_dir->path(), 12);
    Program p;
    CellShowWatch watch(*p.frm);
    p.import(m_dir->path());

    QStringList wanted;
    const QString times = QStringLiteral(" 40 \u00D7 30");
    for (int i = 0; i < 10; ++i)
        wanted.append(QStringLiteral("%1 %2%3").arg(i).arg(nameOf(i), times));
    wanted.append(QStringLiteral("5 %1%2").arg(nameOf(10), times));
    wanted.append(QStringLiteral("6 %1%2").arg(nameOf(11), times));
    // The end's scroll back to 0 redraws the rows; cells 7 to 9 were hidden by the shift.
    for (int n = 7; n < 10; ++n)
        wanted.append(QStringLiteral("%1 %2 40 x 30").arg(n).arg(nameOf(n)));
    QCOMPARE(watch.seen, wanted);
}

void TestWindowImport::brokenFileIsSkippedOrEndsTheImport_data()
{
    QTest::addColumn<bool>("skip");
    QTest::newRow("OK skips the file") << true;
    QTest::newRow("Cancel ends the import") << false;
}

void TestWindowImport::brokenFileIsSkippedOrEndsTheImport()
{
    QFETCH(bool, skip);
    writeImages(m_dir->path(), 12, 3);
    Program p;
    QStringList asked;
    p.import(m_dir->path(), [&](const QString &name, const QString &reason) {
        asked.append(name);
        [&] { QVERIFY(!reason.isEmpty()); }();
        // The bar beside the status text counts the images before the fourth of twelve.
        [&] {
            const auto *bar = p.frm->findChild<QProgressBar *>();
            QVERIFY(bar);
            QCOMPARE(bar->maximum(), 12);
            QCOMPARE(bar->value(), 3);
        }();
        return skip ? ImportJob::BadFileChoice::Skip : ImportJob::BadFileChoice::Stop;
    });
    QCOMPARE(asked, QStringList{nameOf(3)});
    QCOMPARE(p.sengen.ScrollReady, 1);
    QCOMPARE(p.sengen.AlbumShown, 1);
    QCOMPARE(p.frm->scrollValue(), 0);
    if (skip) {
        // The fifth file takes the fourth place: record, sheet and cells agree.
        QCOMPARE(p.sengen.Album.ImgCount, 11);
        QCOMPARE(p.sengen.Album.FileName[3], nameOf(4));
        QCOMPARE(p.slotColour(3), colourOf(4));
        QCOMPARE(p.cellColour(3), colourOf(4));
        QCOMPARE(p.frm->cells().Lab_Nam(3)->text(), nameOf(4));
        QCOMPARE(p.frm->statusText(), QStringLiteral("11枚の画像取り込み終了"));
    } else {
        QCOMPARE(p.sengen.Album.ImgCount, 3);
        QCOMPARE(p.visibleCells(), QList<int>({0, 1, 2}));
        QCOMPARE(p.slotColour(3), ThumbnailSheet::background());
        QCOMPARE(p.frm->statusText(), QStringLiteral("3枚の画像取り込み終了"));
    }
}

void TestWindowImport::cellsMapToTheImagesTheyShowDuringTheFirstImport()
{
    // A broken 13th file stops the import where the cells show rows 1 and 2.
    writeImages(m_dir->path(), 14, 12);
    Program p;
    QList<int> shown;
    p.import(m_dir->path(), [&](const QString &, const QString &) {
        for (int n = 0; n < 10; ++n)
            shown.append(p.frm->cells().Pic(n)->isVisible() ? p.view->albumIndexOfCell(n) : -1);
        return ImportJob::BadFileChoice::Stop;
    });
    QCOMPARE(shown, QList<int>({5, 6, 7, 8, 9, 10, 11, -1, -1, -1}));
    for (int n = 0; n < 5; ++n)
        QCOMPARE(p.frm->cells().Lab_Nam(n)->text(), nameOf(n));
}

void TestWindowImport::wheelAndKeysMoveTheScrollBar()
{
    writeImages(m_dir->path(), 23);
    Program p;
    p.import(m_dir->path());
    const QScrollBar *scr = p.frm->Scr();
    auto *area = p.frm->findChild<QWidget *>(QStringLiteral("MainPic"));
    QVERIFY(area);

    const auto wheel = [area](int delta) {
        const QPointF at(area->width() / 2.0, area->height() - 5.0);
        QWheelEvent event(at, area->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area, &event);
    };
    wheel(-120);
    QCOMPARE(scr->value(), 160);
    QCOMPARE(p.sengen.TopRow, 1);
    wheel(-240);
    QCOMPARE(scr->value(), 480);
    wheel(120);
    QCOMPARE(scr->value(), 320);

    p.frm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p.frm));
    QTest::keyClick(p.frm, Qt::Key_PageDown);
    QCOMPARE(scr->value(), 640);
    QTest::keyClick(p.frm, Qt::Key_End);
    QCOMPARE(scr->value(), 2880);
    QTest::keyClick(p.frm, Qt::Key_PageUp);
    QCOMPARE(scr->value(), 2560);
    QTest::keyClick(p.frm, Qt::Key_Home);
    QCOMPARE(scr->value(), 0);
    QCOMPARE(p.sengen.TopRow, 0);
}

void TestWindowImport::exitAtAYieldStopsTheImport()
{
    writeImages(m_dir->path(), 30);
    Program p;
    QSignalSpy texts(p.frm, &MainFrm::statusTextSet);
    // Exit arrives while the first image decodes or at its yield: nothing more is taken.
    QTimer::singleShot(0, p.frm, &MainFrm::mnuEnd_Click);
    p.import(m_dir->path());
    QVERIFY(p.frm->exitRequested());
    QVERIFY(p.sengen.Album.ImgCount <= 1);
    QVERIFY(!p.frm->statusText().contains(QStringLiteral("終了")));

    // The exit asked the application to quit, and until its main loop has run, every
    // event loop of this process returns at once: the later tests' imports would wait for
    // no decode. Only the application's own loop takes the request back.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

void TestWindowImport::unnamableFilesAreNamedBeforeTheImport()
{
    writeImages(m_dir->path(), 2);
    // Neither UTF-8 nor code page 932: no encoding gives these bytes back.
    test::RawNames made;
    QVERIFY(made.file(QFile::encodeName(m_dir->path()) + "/bad\xFF\xFF.jpg"));

    Program p;
    ImportJob job(p.sengen, *p.frm, *p.view, p.sheet);
    QString message;
    QStringList told;
    job.setUnnamableHandler([&](const QString &text, const QStringList &names) {
        message = text;
        told = names;
    });
    const FolderListing listing =
        listFolder(QFile::encodeName(m_dir->path()), m_dir->path(), QStringLiteral("*.bmp;*.jpg"));
    job.run(m_dir->path(), listing.entries, listing.unnamable);

    // Named as vukalbum names it: each byte without text as \xHH, so that two such names
    // never look the same.
    QCOMPARE(message,
             QStringLiteral("次のファイルはファイル名を文字に直せないため取り込めません。"));
    QCOMPARE(told, QStringList{QStringLiteral("bad\\xff\\xff.jpg")});
    QCOMPARE(p.sengen.Album.ImgCount, 2);
}

void TestWindowImport::folderIsReadByItsBytesAndRecordedByItsText_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("recorded"); // empty: the folder cannot be recorded
    QTest::newRow("code page 932") << QByteArray("\x82\xa0") << QStringLiteral("あ");
    QTest::newRow("no text") << QByteArray("\xff\xfe") << QString();
}

// A folder without text leaves the album as it was, and the user is told why.
void TestWindowImport::folderIsReadByItsBytesAndRecordedByItsText()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, recorded);
    writeImages(m_dir->path(), 3);
    const QByteArray folder = QFile::encodeName(m_dir->path()) + '/' + name;
    test::RawNames made;
    QVERIFY(made.folder(folder));
    QVERIFY(made.move(QFile::encodeName(m_dir->filePath(nameOf(2))), folder + "/img1.bmp"));

    Program p;
    p.import(m_dir->path()); // img1.bmp and img2.bmp
    QString message;
    ImportJob job(p.sengen, *p.frm, *p.view, p.sheet);
    job.setUnnamableHandler([&](const QString &text, const QStringList &) { message = text; });
    job.run(folder, listFolder(folder, QString(), QStringLiteral("*.bmp")).entries);

    if (recorded.isEmpty()) {
        QCOMPARE(message, QStringLiteral("フォルダ「%1/\\xff\\xfe」の名前は文字に直せないため、"
                                         "アルバムに記録できません。")
                              .arg(m_dir->path()));
        QCOMPARE(p.sengen.Album.ImgCount, 2);
        QCOMPARE(p.frm->statusText(), QStringLiteral("2枚の画像取り込み終了"));
        return;
    }
    QVERIFY(message.isEmpty());
    QCOMPARE(p.sengen.Album.ImgCount, 1);
    QCOMPARE(p.sengen.Album.FilePath[0], m_dir->path() + QLatin1Char('/') + recorded + "/img1.bmp");
    // The image in the folder is image 2 of the fixtures, moved.
    QCOMPARE(p.slotColour(0), colourOf(2));
}

// The thumbnails go through memory: a file named vuko.bmp in the current folder and what
// the user has on the clipboard stay as they were.
void TestWindowImport::importLeavesTheClipboardAndWorkFilesAlone()
{
    writeImages(m_dir->path(), 3);
    QTemporaryDir current;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(current.path()));
    QVERIFY(test::writeBytes(QStringLiteral("vuko.bmp"), "the user's own file"));
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's clipboard"));

    Program p;
    p.import(m_dir->path());
    QDir::setCurrent(previous);

    QCOMPARE(p.sengen.Album.ImgCount, 3);
    QFile vuko(current.filePath(QStringLiteral("vuko.bmp")));
    QVERIFY(vuko.open(QIODevice::ReadOnly));
    QCOMPARE(vuko.readAll(), QByteArray("the user's own file"));
    QCOMPARE(QDir(current.path()).entryList(QDir::Files), QStringList{QStringLiteral("vuko.bmp")});
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's clipboard"));
}

QTEST_MAIN(TestWindowImport)
#include "tst_windowimport.moc"
