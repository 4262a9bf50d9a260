#include "window/artwork.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace vuk;

namespace {

// The largest difference of one channel between two premultiplied pixels.
int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

} // namespace

// The desktop's scalable icon is drawn by hand in SVG; it must show the picture that the
// window icon's code paints, or the menu and the window would carry two different icons.
class TestDesktopIcon : public QObject
{
    Q_OBJECT

private slots:
    void scalableIconDrawsTheWindowIcon();
};

void TestDesktopIcon::scalableIconDrawsTheWindowIcon()
{
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (rsvg.isEmpty())
        QSKIP("rsvg-convert (package librsvg2-bin) is not installed: the SVG icon is not drawn");
    const QString svg = qEnvironmentVariable("VUK_DESKTOP") + "/io.github.vukimg.VukImg.svg";
    QVERIFY2(QFile::exists(svg), qPrintable(svg));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("icon.png"));
    QProcess render;
    render.start(rsvg, {QStringLiteral("-w"), QStringLiteral("48"), QStringLiteral("-h"),
                        QStringLiteral("48"), QStringLiteral("-o"), png, svg});
    QVERIFY(render.waitForFinished());
    QVERIFY2(render.exitStatus() == QProcess::NormalExit && render.exitCode() == 0,
             render.readAllStandardError().constData());

    const QImage drawn = QImage(png).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage painted = windowIconImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(drawn.size(), QSize(48, 48));
    QCOMPARE(painted.size(), QSize(48, 48));

    // The two renderers smooth edges a little differently; the shapes and the colours are
    // the same, so no pixel strays far and only some edge pixels stray at all (64 as drawn;
    // a cell moved by one pixel or a colour off by 17 gives over 140).
    int largest = 0;
    int strayed = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            const int d = channelDistance(drawn.pixel(x, y), painted.pixel(x, y));
            largest = std::max(largest, d);
            if (d > 8)
                ++strayed;
        }
    }
    const QByteArray figures = QByteArray("largest channel difference ") +
                               QByteArray::number(largest) +
                               ", pixels off by more than 8: " + QByteArray::number(strayed);
    QVERIFY2(largest <= 48 && strayed <= 80, figures.constData());
}

QTEST_GUILESS_MAIN(TestDesktopIcon)
#include "tst_desktopicon.moc"
