#pragma once

#include "imaging/imgedit.h"

#include <QWidget>

namespace vuk {

// The viewer's imaging control `ORGPic`: an imaging object of the control's own size,
// whose shown image is drawn in the middle of the control on the window's background.
// It takes pictures that were read elsewhere (on a worker thread) for its size.
// GUI thread only.
class ImageControl : public QWidget
{
    Q_OBJECT

public:
    explicit ImageControl(QWidget *parent = nullptr);

    ImgEdit &imgEdit() { return m_edit; }
    const ImgEdit &imgEdit() const { return m_edit; }

    // Takes `load`, read for this control's size, and shows it: FitImage(0), then
    // ShowImage. False, showing nothing, when the picture holds fewer pixels than the fit
    // to the control's present size needs (the control grew since it was read): the
    // caller reads the file again for the new size.
    bool showLoaded(const ImageLoad &load);
    // Fits the picture taken last to the control's present size again; false as above.
    bool refit();
    void clear();
    bool hasImage() const { return !m_edit.shownImage().isNull(); }
    // Where the shown image lies in the control.
    QRect shownRect() const;

signals:
    // A paint that drew the image has returned.
    void imageDrawn();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ImgEdit m_edit;
    QSize m_loadedSize; // the picture as read, before the fit
};

} // namespace vuk
