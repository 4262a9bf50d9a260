#pragma once

#include "viewer/viewerimage.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <memory>

class QEventLoop;

namespace vuk {

class BackgroundLoader;
class ImageControl;
struct Sengen;

// The full-size viewer: a window whose outer frame covers the screen, showing one album
// image, read from its own file, fitted to the client area by its imaging control
// `ORGPic`. Made afresh for each image that is opened; view() runs the opening and
// returns once the viewer is closed (its close box, Escape). Right or PageDown shows the
// next album image, Left or PageUp the previous one, fitted to the window as it is then;
// nothing happens past either end. Otherwise the image keeps the size it was first shown
// at when the window is resized.
//
// The file is read on a worker thread (BackgroundLoader), so a path on a dead network
// mount freezes nothing: the window shows after a short wait and Escape closes it. While the
// file is read the window, made but not yet shown, learns from the window manager what frame
// it will have, and shows once only the picture's fit remains, drawing nothing until the
// picture has come: the window system's part of the opening runs beside the decode.
// GUI thread only.
class PicFrm : public QDialog
{
    Q_OBJECT

public:
    // How long the opening waits for the file before it shows the window anyway: a file
    // that cannot be read within it gets its message without a viewer flashing up.
    static constexpr int OpenWaitMs = 300;

    explicit PicFrm(const Sengen &sengen, ViewerReader reader = readViewerImage);
    ~PicFrm() override;

    // Opens album image i, modal and without owner, and returns once the viewer has been
    // closed. `from` is the window it is opened from: the viewer covers that window's
    // screen, and messages are shown over it. When the image cannot be shown a message
    // names its path and the reason, and the viewer does not open (or closes again, when
    // the file answered only after the window had to show).
    void view(int16_t i, QWidget *from = nullptr);

    // The album image shown, or being read for showing.
    int16_t imageIndex() const { return m_index; }
    // The album image on screen; -1 before the first one is shown.
    int16_t shownIndex() const { return m_shownIndex; }
    ImageControl *ORGPic() const { return m_orgPic; }

signals:
    // Album image `index` was put on screen (it is drawn at the next paint).
    void imageShown(int16_t index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeOnScreen();
    void placeImageControl();
    void requestImage(int16_t i);
    void step(int delta);
    void decoded(int16_t index);
    void loaded(const ViewerRequest &request, const ImageLoad &image);
    void failed(int16_t i, const QString &reason);

    const Sengen &m_sengen;
    BackgroundLoader *m_loader = nullptr;
    ImageControl *m_orgPic = nullptr;
    QPointer<QEventLoop> m_openWait;
    std::shared_ptr<ViewerFit> m_fit; // of the read asked for last
    QRect m_screen;
    int16_t m_index = 0;
    int16_t m_shownIndex = -1;
    bool m_opened = false;        // the window has been shown
    bool m_pictureComing = false; // the opened image is decoded: only its fit remains
    bool m_stepped = false;       // the user has moved on from the image that was opened
    bool m_frameChecked = false;  // the window's frame was looked at on its first expose
    bool m_fitFixed = false;      // the image has been drawn: resizing no longer re-fits it
    QString m_openFailure;        // the message for an image that could not be opened
};

} // namespace vuk
