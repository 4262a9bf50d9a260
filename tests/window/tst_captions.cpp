/*
 * Checks how an album cell's name caption is drawn and what its tooltip says. CaptionLabel is
 * tested alone on a small label: text() must stay the whole name, while shownText() and
 * shownFont() give the line and the font as drawn. cellToolTip() is tested as a plain function on
 * an AlbumRec, with the outcome of the file lookup handed in. The last two tests take the whole
 * path: they fill the album in Sengen, let an AlbumWindow show it, send a tooltip event to a
 * cell's widget and read the result back from QToolTip.
 */
#include "core/recordedpath.h"
#include "core/sengen.h"
#include "imaging/thumbnailsheet.h"
#include "tests/window/cellpart.h"
#include "window/albumview.h"
#include "window/albumwindow.h"
#include "window/captionlabel.h"
#include "window/mainfrm.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>

#include <memory>

using namespace vuk;

namespace {

// A tooltip's text as it reads.
QString shownText(const QString &html)
{
    // Entities turn back into characters and line breaks into '\n', so a caller can split the
    // result into the tooltip's lines.
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

} // namespace

// Qt Test pairs a slot with its table by name: a slot ending in _data fills the rows, and the slot
// without that ending runs once per row. The two must be renamed together.
class TestCaptions : public QObject
{
    Q_OBJECT

private slots:
    void longNamesElideInTheMiddle_data();
    void longNamesElideInTheMiddle();
    void lineFitsTheCaptionsHeight_data();
    void lineFitsTheCaptionsHeight();
    void fitFollowsTextFontAndHeight();
    void toolTipText_data();
    void toolTipText();
    void restingOnACellShowsItsToolTip();
    void toolTipNamesWhereTheImageIsNow();
};

void TestCaptions::longNamesElideInTheMiddle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("elided");
    QTest::newRow("short") << "img1.bmp" << false;
    QTest::newRow("long") << "holiday_in_the_mountains_2023_08_14_0001.jpg" << true;
    QTest::newRow("japanese") << "北海道旅行の思い出の写真その一番目.jpg" << true;
    // Short enough to stay whole. Taken for rich text, it would lose its angle brackets.
    QTest::newRow("markup is text") << "<b>x</b>.jpg" << false;
}

// On screen a long name keeps its start and its extension around "…"; the caption's text,
// as the program and the accessibility tree read it, stays the whole name.
void TestCaptions::longNamesElideInTheMiddle()
{
    QFETCH(QString, name);
    QFETCH(bool, elided);
    CaptionLabel caption(QStringLiteral("Label1"));
    caption.resize(90, 15);
    caption.setText(name);
    const QString shown = caption.shownText();
    QCOMPARE(caption.text(), name);
    QCOMPARE(QAccessible::queryAccessibleInterface(&caption)->text(QAccessible::Name), name);
    // Measured in shownFont(), not font(): a font shrunk to fit the height also makes the line
    // narrower.
    QVERIFY(QFontMetrics(caption.shownFont()).horizontalAdvance(shown) <=
            caption.contentsRect().width());
    if (!elided) {
        QCOMPARE(shown, name);
        return;
    }
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    const qsizetype cut = shown.indexOf(QChar(0x2026));
    // There must be text on both sides of the ellipsis. For a line such as "ab…z.jpg" the cut is
    // 2, left(2) is "ab" and mid(3) is "z.jpg"; the name has to start with the one and end with
    // the other.
    QVERIFY(cut > 0 && cut < shown.size() - 1);
    QVERIFY(name.startsWith(shown.left(cut)));
    QVERIFY(name.endsWith(shown.mid(cut + 1)));
    QVERIFY(shown.endsWith(QLatin1String(".jpg")));
}

void TestCaptions::lineFitsTheCaptionsHeight_data()
{
    QTest::addColumn<int>("pixelSize");
    // The rows do not say which sizes fit, because that depends on the fonts installed. The test
    // measures the line and picks the matching check itself.
    QTest::newRow("small enough") << 9;
    QTest::newRow("the desktop's usual") << 13;
    QTest::newRow("large") << 30;
}

// A caption 15 pixels high draws its whole line, descenders included: in its own font
// where that fits, else in the same family just small enough.
void TestCaptions::lineFitsTheCaptionsHeight()
{
    QFETCH(int, pixelSize);
    CaptionLabel caption(QStringLiteral("旅行_01.jpg"));
    QFont font = caption.font();
    font.setPixelSize(pixelSize);
    caption.setFont(font);
    caption.resize(90, 15);
    const QFont shown = caption.shownFont();
    // The height is measured for this very text, which mixes Japanese characters with Latin ones
    // and an underscore.
    QVERIFY2(CaptionLabel::lineHeight(shown, caption.text()) <= 15, qPrintable(shown.toString()));
    QCOMPARE(shown.family(), font.family());
    // If the caption's own font fits, it must be used unchanged; shrinking it anyway would also
    // pass the height check above.
    if (CaptionLabel::lineHeight(font, caption.text()) <= 15)
        QCOMPARE(shown, font);
    else
        QVERIFY(QFontInfo(shown).pixelSize() < pixelSize);
}

// One caption changed after each fit, painted in between: each time the font drawn in is
// the caption's own where its line fits, else a smaller one whose line fits.
void TestCaptions::fitFollowsTextFontAndHeight()
{
    CaptionLabel caption(QStringLiteral("旅行_01.jpg"));
    // Paints the caption first, so that a fit kept from an earlier paint would show up as a wrong
    // font here. `step` names the state in the failure message, as all states share these checks.
    // Sizes are compared through QFontInfo because QFont::pixelSize() is -1 for a font whose size
    // was set in points.
    const auto checkFit = [&caption](const char *step) {
        caption.grab();
        const QFont shown = caption.shownFont();
        const int height = caption.contentsRect().height();
        QVERIFY2(CaptionLabel::lineHeight(shown, caption.text()) <= height, step);
        if (CaptionLabel::lineHeight(caption.font(), caption.text()) <= height)
            QVERIFY2(shown == caption.font(), step);
        else
            QVERIFY2(QFontInfo(shown).pixelSize() < QFontInfo(caption.font()).pixelSize(), step);
    };
    QFont font = caption.font();
    font.setPixelSize(30);
    caption.setFont(font);
    caption.resize(90, 15);
    checkFit("30 pixels in 15");
    // Height alone changes: a font that was shrunk for 15 pixels has to grow back if its line now
    // fits.
    caption.resize(90, 60);
    checkFit("30 pixels in 60");
    // Height and font both change before the next paint, so one fit has to take in both.
    caption.resize(90, 15);
    font.setPixelSize(9);
    caption.setFont(font);
    checkFit("9 pixels in 15");
    font.setPixelSize(12);
    caption.setFont(font);
    checkFit("12 pixels in 15");
    // Text alone changes, with font and size as before. The line height depends on the characters,
    // so the fit has to be worked out again for this too.
    caption.setText(QStringLiteral("trip_01.jpg"));
    checkFit("12 pixels in 15, Latin only");
    QCOMPARE(caption.shownText(), QStringLiteral("trip_01.jpg"));
}

void TestCaptions::toolTipText_data()
{
    using Found = std::optional<FoundImage>;
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Found>("found");
    QTest::addColumn<QString>("expected");
    // An empty optional means that the lookup has not answered. It differs from a default
    // FoundImage, which is an answer: the image was found nowhere. The first shows the recorded
    // folder as it stands, the second adds the note that the image is missing.
    const Found unknown;
    QTest::newRow("folder") << "a.jpg"
                            << "/home/u/写真/a.jpg" << Found(QByteArray("/home/u/写真/a.jpg"))
                            << "a.jpg\n640 × 480\n/home/u/写真";
    // The recorded path has two slashes, the found one has a single slash. The folder line must
    // read "/" and not be empty.
    QTest::newRow("root") << "a.jpg"
                          << "//a.jpg" << Found(QByteArray("/a.jpg")) << "a.jpg\n640 × 480\n/";
    // The found path is given in raw bytes that are not valid UTF-8, yet its folder must read as
    // "あ". It also replaces the recorded Windows folder.
    QTest::newRow("windows, found beside the record")
        << "a.bmp"
        << "C:\\p\\a.bmp" << Found(QByteArray("/home/u/\x82\xa0/a.bmp"))
        << "a.bmp\n640 × 480\n/home/u/あ";
    QTest::newRow("found nowhere") << "a.jpg"
                                   << "/media/cd/a.jpg" << Found(FoundImage())
                                   << "a.jpg\n640 × 480\n/media/cd（見つかりません）";
    QTest::newRow("not known in time") << "a.bmp"
                                       << "C:\\p\\a.bmp" << unknown << "a.bmp\n640 × 480\nC:\\p";
}

void TestCaptions::toolTipText()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(std::optional<FoundImage>, found);
    QFETCH(QString, expected);
    AlbumRec album;
    // Name, path and size go into the same entry, 4, that cellToolTip() is asked for.
    album.FileName[4] = name;
    album.FilePath[4] = path;
    album.ImgSize[4] = {640, 480};
    QCOMPARE(cellToolTip(album, 4, found), expected);
}

void TestCaptions::restingOnACellShowsItsToolTip()
{
    Sengen sengen;
    ThumbnailSheet sheet;
    AlbumWindow window(sengen, sheet);
    MainFrm *frm = &window.frm();
    for (int i = 0; i < 12; ++i) {
        // The number in each name and the width, 100 plus the index, tell the images apart: image
        // 7 must give "107 × 80".
        sengen.Album.FileName[i] = QStringLiteral("<i>%1</i>.jpg").arg(i);
        sengen.Album.FilePath[i] = QStringLiteral("/photos/<i>%1</i>.jpg").arg(i);
        sengen.Album.ImgSize[i] = {int16_t(100 + i), 80};
    }
    sengen.Album.ImgCount = 12;
    sengen.ScrollReady = 1;
    sengen.AlbumShown = 1;
    // One row of five images further down, so cell 2 shows image 5 + 2 = 7 and cell 6 shows image
    // 5 + 6 = 11.
    frm->setScrollValue(160);
    QVERIFY(QTest::qWaitForWindowExposed(frm));

    // Over the thumbnail of cell 2 (image 7) and over the name caption of cell 6 (image 11).
    const std::pair<QWidget *, int> spots[] = {{test::cellPart(*frm, "img", 2), 7},
                                               {test::cellPart(*frm, "Lab_Nam", 6), 11}};
    for (const auto &[widget, image] : spots) {
        const QPoint at(5, 5);
        // Sent straight to the widget, so the test neither moves the pointer nor waits for the
        // tooltip delay.
        QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &event);
        QVERIFY(QToolTip::isVisible());
        // The names are shown as text: their angle brackets are escaped.
        const QString tip = QToolTip::text();
        QVERIFY2(tip.contains(QStringLiteral("&lt;i&gt;%1&lt;/i&gt;.jpg").arg(image)),
                 qPrintable(tip));
        QVERIFY(tip.contains(QStringLiteral("%1 × 80").arg(100 + image)));
        QVERIFY(tip.contains(QStringLiteral("/photos")));
        // No such file: the tooltip says so.
        QVERIFY(tip.endsWith(QStringLiteral("（見つかりません）</p>")));
        QToolTip::hideText();
    }
}

// The tooltip's folder is where the image is now, looked up as the pointer rests there: in
// an album opened from its files, the file of its name beside the record, where the
// recorded folder no longer holds it.
void TestCaptions::toolTipNamesWhereTheImageIsNow()
{
    QTemporaryDir beside;
    QTemporaryDir recorded;
    QVERIFY(beside.isValid() && recorded.isValid());
    // Canonical paths have no symbolic links in them, so a temporary directory reached through a
    // link still compares equal to the folder in the tooltip.
    const QString besideFolder = QDir(beside.path()).canonicalPath();
    const QString recordedFolder = QDir(recorded.path()).canonicalPath();
    // Opening for writing creates the empty files: a.jpg beside the record, b.jpg in both folders,
    // c.jpg in neither.
    for (const QString &file :
         {besideFolder + QStringLiteral("/a.jpg"), besideFolder + QStringLiteral("/b.jpg"),
          recordedFolder + QStringLiteral("/b.jpg")})
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    Sengen sengen;
    ThumbnailSheet sheet;
    AlbumWindow window(sengen, sheet);
    MainFrm *frm = &window.frm();
    const QStringList paths{recordedFolder + QStringLiteral("/a.jpg"),  // moved beside the record
                            recordedFolder + QStringLiteral("/b.jpg"),  // where it was recorded
                            QStringLiteral("C:\\写真\\a.jpg"),          // a Windows album's
                            recordedFolder + QStringLiteral("/c.jpg")}; // nowhere
    for (int i = 0; i < paths.size(); ++i) {
        sengen.Album.FileName[i] = recordedFileName(paths[i]);
        sengen.Album.FilePath[i] = paths[i];
    }
    sengen.Album.ImgCount = int16_t(paths.size());
    // The record itself is never created; what counts for the lookup is the folder in its path. It
    // has to be set before the album is shown and the tooltips are asked for.
    sengen.openedRecordPath = QFile::encodeName(besideFolder + QStringLiteral("/album.tp"));
    window.view().showOpenedAlbum();
    QVERIFY(QTest::qWaitForWindowExposed(frm));

    // In the order of `paths`. b.jpg exists in both folders, and the recorded one wins. The
    // Windows path cannot be found as recorded, so its a.jpg is taken from beside the record.
    const QStringList folders{besideFolder, recordedFolder, besideFolder,
                              recordedFolder + QStringLiteral("（見つかりません）")};
    for (int n = 0; n < paths.size(); ++n) {
        QWidget *box = test::cellPart(*frm, "img", n);
        const QPoint at(5, 5);
        QHelpEvent event(QEvent::ToolTip, at, box->mapToGlobal(at));
        QApplication::sendEvent(box, &event);
        QVERIFY(QToolTip::isVisible());
        // The folder is the tooltip's last line, after the name and the size.
        QCOMPARE(shownText(QToolTip::text()).split(u'\n').last(), folders[n]);
        QToolTip::hideText();
    }
}

// The test class is declared in this .cpp file, so moc's output for it is included below, where
// the class is complete.
QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
