#include "viewer/picfrm.h"

#include "core/sengen.h"
#include "viewer/backgroundloader.h"
#include "viewer/imagecontrol.h"
#include "widgets/errorbox.h"
#include "widgets/firstexpose.h"
#include "widgets/framerequest.h"
#include "widgets/windowframe.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace vuk {

namespace {

// The palette setting of the imaging control on screens of more than 8 bits per pixel.
constexpr int16_t TrueColourPalette = 3;

} // namespace

PicFrm::PicFrm(const Sengen &sengen, ViewerReader reader)
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_sengen(sengen)
{
    setObjectName(QStringLiteral("PicFrm"));
    m_orgPic = new ImageControl(this);
    m_loader = new BackgroundLoader(std::move(reader), this);
    connect(m_loader, &BackgroundLoader::decoded, this, &PicFrm::decoded);
    connect(m_loader, &BackgroundLoader::finished, this, &PicFrm::loaded);
    // The window manager's own placement comes before the first expose, and the size asked
    // for again then is taken at once: the first picture drawn after it is on the window as
    // placed. A window manager need not answer a size that it grants, so nothing waits
    // for an answer.
    connect(m_orgPic, &ImageControl::imageDrawn, this, [this] {
        if (m_frameChecked)
            m_fitFixed = true;
    });
}

PicFrm::~PicFrm() = default;

void PicFrm::view(int16_t i, QWidget *from)
{
    const QScreen *screen =
        from && from->screen() ? from->screen() : QGuiApplication::primaryScreen();
    m_screen = screen->geometry();

    placeOnScreen();
    m_index = i;
    setWindowTitle(m_sengen.Album.FileName.at(i));
    placeImageControl();
    requestImage(i);
    // The frame that the window manager will give, asked for while the file is read: the
    // window is placed by it before it shows, and the picture fitted to that client area.
    new FrameRequest(*this, [this] {
        if (!m_opened) {
            placeOnScreen();
            placeImageControl();
        }
    });
    if (m_sengen.ColorBits > 8)
        m_orgPic->imgEdit().DisplayPalette(TrueColourPalette);
    // FitImage(0) and ShowImage follow when the file has been read (loaded()).

    // A short wait for the file, the main window taking no input meanwhile: most files
    // answer within it, so the window shows with its image, and a file that cannot be
    // read gets its message without a viewer. It ends early once the picture has been
    // decoded and only its fit remains: the window system maps and frames the window
    // meanwhile.
    m_pictureComing = false;
    {
        QEventLoop wait;
        m_openWait = &wait;
        QTimer::singleShot(OpenWaitMs, &wait, &QEventLoop::quit);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        QGuiApplication::restoreOverrideCursor();
    }
    if (!m_openFailure.isEmpty()) {
        showFailure(from, m_openFailure);
        return;
    }

    // A window that shows before its picture: drawn first when the picture has come, so
    // that no empty window flashes up before it; for a file that has not answered, empty,
    // with the busy cursor.
    if (m_shownIndex < 0) {
        if (m_pictureComing)
            setUpdatesEnabled(false);
        else
            setCursor(Qt::BusyCursor);
    }
    setWindowModality(Qt::ApplicationModal);
    m_opened = true;
    // A window manager adds its frame only once the window is on screen: by its first
    // expose it has, and the outer size is asked for again.
    new FirstExpose(*this, [this] {
        m_frameChecked = true;
        if (outerGeometry(*this).size() != m_screen.size())
            placeOnScreen();
    });
    show();
    exec();
    if (!m_openFailure.isEmpty())
        showFailure(from, m_openFailure);
}

void PicFrm::placeOnScreen()
{
    // The window system's own window, made now, tells the frame where it knows it already.
    create();
    setGeometry(clientRectForOuter(*this, m_screen));
}

void PicFrm::placeImageControl()
{
    m_orgPic->setGeometry(rect());
    // A read under way fits its picture to the control as it is by then.
    if (m_fit)
        m_fit->setBox(m_orgPic->size());
}

void PicFrm::requestImage(int16_t i)
{
    m_fit = std::make_shared<ViewerFit>(m_orgPic->size());
    m_loader->request(
        {i, m_sengen.Album.FilePath.at(i), m_sengen.openedRecordPath, m_orgPic->size(), m_fit});
}

void PicFrm::step(int delta)
{
    const int count = std::min<int>(m_sengen.Album.ImgCount, AlbumRec::Capacity);
    const int target = m_index + delta;
    if (target < 0 || target >= count)
        return;
    m_index = static_cast<int16_t>(target);
    m_stepped = true;
    placeImageControl();
    requestImage(m_index);
}

void PicFrm::decoded(int16_t index)
{
    if (index == m_index && m_openWait) {
        m_pictureComing = true;
        m_openWait->quit();
    }
}

void PicFrm::loaded(const ViewerRequest &request, const ImageLoad &image)
{
    // A later image was asked for meanwhile; its read is on its way.
    if (request.index != m_index)
        return;
    if (m_openWait)
        m_openWait->quit();
    setUpdatesEnabled(true);
    if (!image.ok()) {
        failed(request.index, image.error);
        return;
    }
    if (!m_orgPic->showLoaded(image)) {
        // The control grew while the file was read: read it again for the new size.
        if (request.box != m_orgPic->size()) {
            if (m_shownIndex < 0)
                setCursor(Qt::BusyCursor);
            requestImage(m_index);
        } else {
            failed(request.index, QStringLiteral("画像を読めません"));
        }
        return;
    }
    setWindowTitle(m_sengen.Album.FileName.at(request.index));
    m_shownIndex = request.index;
    unsetCursor();
    emit imageShown(m_shownIndex);
}

void PicFrm::failed(int16_t i, const QString &reason)
{
    const QString text = viewerFailureText(m_sengen.Album.FilePath.at(i), reason);
    if (!m_opened) {
        m_openFailure = text;
        return;
    }
    // The image that was opened: the viewer closes and the message follows it.
    if (!m_stepped) {
        m_openFailure = text;
        reject();
        return;
    }
    setWindowTitle(m_sengen.Album.FileName.at(i));
    m_orgPic->clear();
    m_shownIndex = -1;
    unsetCursor();
    showFailure(this, text);
}

void PicFrm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        step(+1);
        break;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        step(-1);
        break;
    default:
        // Escape closes the viewer, as the window system's close does.
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PicFrm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Until the image has been drawn on the window as the window system placed it, the fit
    // follows the client area that it gives (a frame added, a window manager that
    // maximizes a window of the screen's size, positions ignored); from then on the image
    // keeps its size and scale, whatever the user does to the window.
    if (m_fitFixed)
        return;
    placeImageControl();
    if (m_orgPic->hasImage() && !m_orgPic->refit())
        requestImage(m_index);
}

} // namespace vuk
