#include "tests/support/bmpfixtures.h"
#include "tests/support/colourfixtures.h"
#include "tests/support/jpegfixtures.h"
#include "viewer/screenprofile.h"
#include "viewer/viewerimage.h"

#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vuk;

namespace {

// An X server of the test's own (Xvfb on a display that it picks itself), started before
// the application so that the program runs on X11 as on a desktop, and ended by its id.
class XServer
{
public:
    bool start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        int fds[2];
        if (program.isEmpty() || ::pipe(fds) != 0)
            return false;
        const std::string path = QFile::encodeName(program).toStdString();
        const std::string fd = std::to_string(fds[1]);
        m_pid = ::fork();
        if (m_pid == 0) {
            // It ends with the test, however the test ends, and keeps its messages (and
            // the test's output pipe, which the test runner waits on) to itself.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::close(fds[0]);
            ::execl(path.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen",
                    "0", "640x480x24", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (m_pid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.empty())
            return false;
        m_display = ":" + number;
        return true;
    }
    ~XServer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string &display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

XServer *server = nullptr;

// Sets (or, given nothing, deletes) the root window's _ICC_PROFILE, as colord does.
bool publish(const QByteArray &profile)
{
    xcb_connection_t *c = xcb_connect(server->display().c_str(), nullptr);
    const auto done = qScopeGuard([c] { xcb_disconnect(c); });
    if (xcb_connection_has_error(c))
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    static constexpr char Name[] = "_ICC_PROFILE";
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof Name - 1, Name), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t id = atom->atom;
    std::free(atom);
    if (profile.isEmpty())
        xcb_delete_property(c, root, id);
    else
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, id, XCB_ATOM_CARDINAL, 8,
                            uint32_t(profile.size()), profile.constData());
    // A round trip, so that the change is made before the test reads it.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return true;
}

} // namespace

class TestScreenProfile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readFromTheRootWindow();
    void viewerShowsTheScreensColours();
};

void TestScreenProfile::init()
{
    if (!server)
        QSKIP("Xvfb is not installed: no X server to publish a profile");
}

void TestScreenProfile::cleanup()
{
    if (server)
        QVERIFY(publish({}));
}

// What the root window's property holds, read anew each time; nothing when it is gone.
void TestScreenProfile::readFromTheRootWindow()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QCOMPARE(screenIccProfile(), QByteArray());
    const QByteArray profile = test::displayP3Profile();
    QVERIFY(publish(profile));
    QCOMPARE(screenIccProfile(), profile);
    QCOMPARE(readScreenIccProfile(server->display().c_str()), profile);
    QVERIFY(publish({}));
    QCOMPARE(screenIccProfile(), QByteArray());
}

// The viewer's reader converts into the profile that the screen publishes: under one that
// swaps red and green, the red quadrant is shown green; without one, red.
void TestScreenProfile::viewerShowsTheScreensColours()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("q.jpg"));
    QVERIFY(test::writeFile(file, test::encodeJpeg(test::quadrants(QSize(64, 48)))));
    const ViewerRequest request{0, file, {}, QSize(64, 48), {}};
    QVERIFY(publish(test::swappedRedGreenProfile()));
    const ImageLoad swapped = readViewerImage(request);
    QVERIFY2(swapped.ok(), qPrintable(swapped.error));
    const QRgb topLeft = swapped.image.pixel(8, 8);
    QVERIFY2(qGreen(topLeft) > 200 && qRed(topLeft) < 60, qPrintable(QString::number(topLeft, 16)));
    QVERIFY(publish({}));
    const ImageLoad plain = readViewerImage(request);
    QVERIFY2(plain.ok(), qPrintable(plain.error));
    QVERIFY(qRed(plain.image.pixel(8, 8)) > 200 && qGreen(plain.image.pixel(8, 8)) < 60);
}

int main(int argc, char **argv)
{
    XServer x;
    if (x.start()) {
        server = &x;
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", QByteArray::fromStdString(x.display()));
    }
    QGuiApplication app(argc, argv);
    TestScreenProfile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenprofile.moc"
