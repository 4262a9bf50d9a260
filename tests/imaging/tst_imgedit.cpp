#include "imaging/imagefit.h"
#include "imaging/imgedit.h"
#include "tests/support/bmpfixtures.h"

#include <QTemporaryDir>
#include <QtTest>

#include <future>

using namespace vuk;
using namespace vuk::test;

class TestImgEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fitShowAndClear();
    void unreadableFileEmptiesTheControl();
    void screenSizedControl_data();
    void screenSizedControl();
    void handOverFromWorkerThread();
    void largerShowDecodesAgain();

private:
    QByteArray write(const QString &name, const QImage &image);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestImgEdit::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Gives back the encoded file name that ImageFile expects. A failed write ends the program,
// because the QVERIFY macros contain a plain return and cannot be used in a function with a
// result.
QByteArray TestImgEdit::write(const QString &name, const QImage &image)
{
    const QString path = m_dir->filePath(name);
    if (!writeFile(path, encodeBmp(image)))
        qFatal("cannot write %s", qPrintable(path));
    return QFile::encodeName(path);
}

// A control of 80 x 80 through its life: ClearImage; ImageFile and the sizes of the whole
// image; FitImage(0) and ShowImage, which fit it inside the control, never larger; ClearImage
// empties it again.
void TestImgEdit::fitShowAndClear()
{
    const QImage image = pattern(QSize(400, 300));
    const QByteArray path = write("a.bmp", image);
    ImgEdit edit(QSize(80, 80));

    edit.ClearImage();
    QVERIFY2(edit.ImageFile(path), qPrintable(edit.error()));
    QCOMPARE(edit.ImagePixelWidth(), 400);
    QCOMPARE(edit.ImagePixelHeight(), 300);
    edit.FitImage(0);
    QVERIFY(edit.ShowImage());
    QCOMPARE(edit.shownImage().size(), QSize(80, 60));
    QCOMPARE(edit.shownImage().format(), QImage::Format_RGB32);
    QCOMPARE_LE(maxChannelDifference(edit.shownImage(), fitImage(image, QSize(80, 80))), 2);

    edit.ClearImage();
    QVERIFY(!edit.hasImage());
    QCOMPARE(edit.ImagePixelWidth(), 0);
    QCOMPARE(edit.ImagePixelHeight(), 0);
    QVERIFY(edit.shownImage().isNull());
    QVERIFY(edit.imageFile().isEmpty());
    QVERIFY(!edit.ShowImage());
}

void TestImgEdit::unreadableFileEmptiesTheControl()
{
    ImgEdit edit(QSize(80, 80));
    // A good picture is loaded and shown first, so that the failed load below has something to
    // empty.
    QVERIFY(edit.ImageFile(write("a.bmp", pattern(QSize(100, 100)))));
    QVERIFY(edit.ShowImage());
    const QString text = m_dir->filePath("notes.bmp");
    QVERIFY(writeFile(text, "not an image"));

    QVERIFY(!edit.ImageFile(QFile::encodeName(text)));
    QCOMPARE(edit.error(), QStringLiteral("BMP でも JPEG でもありません"));
    QVERIFY(!edit.hasImage());
    QCOMPARE(edit.ImagePixelWidth(), 0);
    QVERIFY(edit.shownImage().isNull());
    QVERIFY(!edit.ShowImage());
}

void TestImgEdit::screenSizedControl_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("photo fits the screen") << QSize(4000, 3000) << QSize(1440, 1080);
    QTest::newRow("small image is not enlarged") << QSize(100, 50) << QSize(100, 50);
}

// A control of the screen's size, as the viewer's: the whole image inside it, never
// enlarged, with the pixels of the reference resampling.
void TestImgEdit::screenSizedControl()
{
    QFETCH(QSize, image);
    QFETCH(QSize, shown);
    const QImage picture = pattern(image);
    ImgEdit edit;
    edit.setSize(QSize(1920, 1080));
    QVERIFY2(edit.ImageFile(write("v.bmp", picture)), qPrintable(edit.error()));
    edit.FitImage(ImgEdit::FitWhole);
    QVERIFY(edit.ShowImage());
    QCOMPARE(edit.shownImage().size(), shown);
    QCOMPARE(edit.shownImage().format(), QImage::Format_RGB32);
    QCOMPARE_LE(maxChannelDifference(edit.shownImage(), fitImage(picture, QSize(1920, 1080))), 2);
}

// The import decodes on a worker thread and hands the result over; the control then
// behaves as if it had loaded the file itself.
void TestImgEdit::handOverFromWorkerThread()
{
    const QByteArray path = write("w.bmp", pattern(QSize(640, 480)));
    const QSize box(80, 80);
    // get() waits for the worker to finish, so the lambda may hold path and box by reference, and
    // the result is touched by one thread at a time.
    const ImageLoad load =
        std::async(std::launch::async, [&] { return loadImage(path, box); }).get();

    ImgEdit handed(box), direct(box);
    QVERIFY(handed.setLoaded(load, path));
    QVERIFY(direct.ImageFile(path));
    QCOMPARE(handed.ImagePixelWidth(), 640);
    QCOMPARE(handed.ImagePixelHeight(), 480);
    QVERIFY(handed.ShowImage());
    QVERIFY(direct.ShowImage());
    QCOMPARE(handed.shownImage(), direct.shownImage());

    // A failed load handed over must displace the good one before it and pass on its error text.
    QVERIFY(!handed.setLoaded(ImageLoad{QImage(), QSize(), QStringLiteral("壊れています")}));
    QCOMPARE(handed.error(), QStringLiteral("壊れています"));
    QVERIFY(!handed.hasImage());
}

// Loaded for a thumbnail, then shown larger: the control decodes the file again instead
// of blowing up the 80-pixel picture.
void TestImgEdit::largerShowDecodesAgain()
{
    const QImage image = pattern(QSize(400, 300));
    ImgEdit edit(QSize(80, 80));
    // The box is still 80 × 80 at this point. The file has to stay in the folder, since the larger
    // show below needs its full pixels.
    QVERIFY(edit.ImageFile(write("g.bmp", image)));

    edit.setSize(QSize(800, 800));
    edit.FitImage(0);
    QVERIFY(edit.ShowImage());
    QCOMPARE(edit.shownImage().size(), QSize(400, 300));
    // 400 × 300 fits into 800 × 800 without scaling, so the result must equal the source exactly;
    // an enlarged thumbnail could not.
    QCOMPARE(maxChannelDifference(edit.shownImage(), image), 0);

    edit.setSize(QSize(80, 80));
    edit.FitImage(1); // its own pixel size, whatever the control's
    QVERIFY(edit.ShowImage());
    QCOMPARE(maxChannelDifference(edit.shownImage(), image), 0);
}

QTEST_GUILESS_MAIN(TestImgEdit)
#include "tst_imgedit.moc"
