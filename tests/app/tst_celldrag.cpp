// Local
#include "tests/app/dropevents.h"
#include "tests/app/programdriver.h"
#include "tests/support/importfixtures.h"
#include "tests/window/cellpart.h"
#include "window/albumview.h"
#include "window/albumwindow.h"
#include "window/celldrag.h"
#include "window/droptarget.h"

// Qt
#include <QDrag>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// std
#include <memory>

using namespace vuk;
using namespace vuk::test;

// A thumbnail dragged out of its cell, with the mouse as the user drags it: the image's
// file where it is now, as a text/uri-list offered for copying; dropped back on the window
// it does nothing.
class TestCellDrag : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void dragGivesTheImagesFile_data();
    void dragGivesTheImagesFile();

private:
    QString start() const { return m_dir->filePath(QStringLiteral("start")); }
    QString photos() const { return m_dir->filePath(QStringLiteral("start/写真")); }
    QString albums() const { return m_dir->filePath(QStringLiteral("start/albums")); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCellDrag::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(photos()));
    QVERIFY(QDir().mkpath(albums()));
    QCOMPARE(writeNumberedImages(photos(), QStringLiteral("img%1.bmp"), 12, {40, 30}).size(), 12);
}

void TestCellDrag::dragGivesTheImagesFile_data()
{
    QTest::addColumn<QString>("album"); // how the album came on screen
    QTest::addColumn<QString>("file");  // the file dragged from cell 7 (image 8), %P the photos,
                                        // %A the albums; empty for no drag
    QTest::newRow("imported") << "imported"
                              << "%P/img8.bmp";
    QTest::newRow("opened, the image where it was recorded") << "opened"
                                                             << "%P/img8.bmp";
    QTest::newRow("opened, the image beside the record") << "moved beside"
                                                         << "%A/img8.bmp";
    QTest::newRow("opened, the image nowhere") << "gone"
                                               << "";
}

void TestCellDrag::dragGivesTheImagesFile()
{
    QFETCH(QString, album);
    QFETCH(QString, file);
    StartedProgram p(start());
    QVERIFY(p.importFolder(photos()));
    if (album != QLatin1String("imported")) {
        QVERIFY(p.save(albums(), QStringLiteral("trip")));
        p.frm().menuAction("mnuNew")->trigger();
        if (album == QLatin1String("moved beside"))
            QVERIFY(QFile::rename(photos() + QStringLiteral("/img8.bmp"),
                                  albums() + QStringLiteral("/img8.bmp")));
        if (album == QLatin1String("gone"))
            QVERIFY(QFile::remove(photos() + QStringLiteral("/img8.bmp")));
        QVERIFY(p.open(albums(), QStringLiteral("trip.tp")));
    }
    QCOMPARE(p.program.albumView().albumIndexOfCell(7), 7);

    QWidget *box = cellPart(p.frm(), "img", 7);
    QVERIFY(box && box->isVisible());
    const QPoint from(20, 20);
    QTest::mousePress(box, Qt::LeftButton, {}, from);
    QTest::mouseMove(box, from + QPoint(QApplication::startDragDistance() + 2, 0));
    QTest::mouseRelease(box, Qt::LeftButton, {}, from);

    // The drag has run (at once, on a platform without a window system); Qt deletes it
    // from the event loop, which has not run since.
    const QDrag *drag = box->findChild<QDrag *>();
    if (file.isEmpty()) {
        QVERIFY(!drag);
        return;
    }
    QVERIFY(drag);
    const QMimeData *data = drag->mimeData();
    const QString expected = file.replace(QStringLiteral("%P"), QDir(photos()).canonicalPath())
                                 .replace(QStringLiteral("%A"), QDir(albums()).canonicalPath());
    const QByteArray uriList = data->data(QStringLiteral("text/uri-list"));
    QCOMPARE(uriList, QUrl::fromLocalFile(expected).toEncoded() + "\r\n");
    QCOMPARE(localFilePaths(uriList), QList<QByteArray>{QFile::encodeName(expected)});
    QVERIFY(data->hasFormat(CellDrag::CellMimeType));
    QCOMPARE(drag->supportedActions(), Qt::DropActions(Qt::CopyAction));
    QCOMPARE(drag->defaultAction(), Qt::CopyAction);
    QCOMPARE(drag->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
             p.frm().cells().picture(7).convertToFormat(QImage::Format_RGB32));

    // Dropped back on the window: refused, no message, the album as it was.
    const Screen before = screenOf(p);
    BoxAnswerer answerer(QMessageBox::Ok);
    const DropAnswer answer = dragAndDrop(p.frm(), *data, Qt::CopyAction);
    QVERIFY(!answer.enterAccepted);
    QVERIFY(!answer.dropAccepted);
    // A drop taken is handed on by a queued call: one round of events runs any there is.
    QCoreApplication::processEvents();
    QVERIFY(answerer.seen.isEmpty());
    QVERIFY(screenOf(p) == before);
}

QTEST_MAIN(TestCellDrag)
#include "tst_celldrag.moc"
