// Times the viewer's opening as the program runs it: from a double-click on the thumbnail
// of an album of one image, in the main window on screen, to the first picture on screen:
// the viewer's first paint that draws the image has returned, its window has been flushed
// and, on an X server, the server has taken everything sent until then (a round trip).
// Prints the median in milliseconds and the size the image was shown at.
//   vukbench-vieweropen FILE [REPETITIONS] [HOLD_MS]
// Output: "MEDIAN_MS SHOWN_WIDTH SHOWN_HEIGHT"
// HOLD_MS keeps each viewer open that long after its first paint (for a screenshot).
// Run it on a screen of the size wanted: on an X server (Xvfb, with a window manager), or on
// the offscreen platform with a screen configuration
// (QT_QPA_PLATFORM=offscreen:configfile=screens.json).

#include "app/program.h"
#include "core/sengen.h"
#include "viewer/imagecontrol.h"
#include "viewer/picfrm.h"
#include "window/albumview.h"
#include "window/mainfrm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Returns once the X server has handled every request sent before; at once elsewhere.
void waitForTheXServer()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Watches for each viewer that shows and notes when its first paint with the image is on
// screen; then closes it (after `hold` milliseconds).
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(int hold) : m_hold(hold) {}

    void reset()
    {
        paintedNs = -1;
        m_painted = false;
    }

    QElapsedTimer clock;
    qint64 paintedNs = -1;
    QSize shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *viewer = qobject_cast<vuk::PicFrm *>(watched);
        if (viewer && event->type() == QEvent::Show) {
            vuk::ImageControl *control = viewer->ORGPic();
            connect(control, &vuk::ImageControl::imageDrawn, viewer, [this, viewer, control] {
                if (m_painted)
                    return;
                m_painted = true;
                shown = control->imgEdit().shownImage().size();
                // The paint's flush follows it in the same call; what comes next comes after.
                QTimer::singleShot(0, viewer, [this, viewer] {
                    waitForTheXServer();
                    paintedNs = clock.nsecsElapsed();
                    QTimer::singleShot(m_hold, viewer, &QWidget::close);
                });
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_hold;
    bool m_painted = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: vukbench-vieweropen FILE [REPETITIONS] [HOLD_MS]\n", stderr);
        return 2;
    }
    const QString file = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    const int hold = argc > 3 ? std::max(0, std::atoi(argv[3])) : 0;

    vuk::Program program;
    vuk::Sengen &s = program.sengen();
    s.Album.FileName[0] = QFileInfo(file).fileName();
    s.Album.FilePath[0] = file;
    s.Album.ImgCount = 1;
    s.ScrollReady = 1;
    s.AlbumShown = 1;
    program.mainFrm().applyAlbumLayout();
    program.albumView().Scr_Change();
    QWidget *thumbnail = nullptr;
    for (QWidget *w : program.mainFrm().findChildren<QWidget *>(QStringLiteral("img")))
        if (w->property("index").toInt() == 0)
            thumbnail = w;

    // The main window on screen, as a user double-clicks in it.
    program.mainFrm().show();
    QElapsedTimer shown;
    shown.start();
    while (!(program.mainFrm().windowHandle() && program.mainFrm().windowHandle()->isExposed()) &&
           shown.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    FirstPaint watch(hold);
    app.installEventFilter(&watch);
    std::vector<qint64> times;
    int status = 0;
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < repetitions + 1; ++i) {
            watch.reset();
            const QPointF at(5, 5);
            QMouseEvent click(QEvent::MouseButtonDblClick, at, thumbnail->mapToGlobal(at),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            watch.clock.start();
            // Returns once the viewer has been closed again.
            QCoreApplication::sendEvent(thumbnail, &click);
            if (watch.paintedNs < 0) {
                std::fprintf(stderr, "%s: the viewer drew no image\n", argv[1]);
                status = 1;
                break;
            }
            if (i > 0) // the first run fills the page cache
                times.push_back(watch.paintedNs);
        }
        QCoreApplication::exit(status);
    });
    app.exec();
    if (status != 0)
        return status;
    std::sort(times.begin(), times.end());
    std::printf("%.1f %d %d\n", double(times[times.size() / 2]) / 1e6, watch.shown.width(),
                watch.shown.height());
    return 0;
}
