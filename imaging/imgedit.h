#pragma once

#include "imaging/imageload.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

namespace vuk {

// Our imaging control, a plain object without a window: it holds one image file, fits it
// to the control's size and renders it at that scale. Its operations carry the imaging
// control's own vocabulary (ImageFile, FitImage, ShowImage, ...), as the windows and their
// controls keep theirs. The rendering stays in memory, with no work file and no clipboard:
// shownImage() is the image as shown. One thread at a time; any thread.
class ImgEdit
{
public:
    // FitImage's option for "the whole image inside the control".
    static constexpr int16_t FitWhole = 0;

    ImgEdit() = default;
    explicit ImgEdit(const QSize &size) : m_size(size) {}

    // The control's size in pixels (80 x 80 for thumbnails, the screen for the viewer).
    void setSize(const QSize &size) { m_size = size; }
    QSize size() const { return m_size; }

    // Sets the image file and loads it, reduced to the control's size so that a
    // thumbnail never decodes a photo whole. False, with error() set and the control
    // empty, when the file cannot be read.
    bool ImageFile(const QByteArray &path);
    const QByteArray &imageFile() const { return m_path; }
    // Takes an image already loaded elsewhere (a worker thread's loadImage with this
    // control's size) as ImageFile would have loaded it from `path`.
    bool setLoaded(const ImageLoad &load, const QByteArray &path = {});
    // Why the last ImageFile, setLoaded or ShowImage failed; empty after a success.
    const QString &error() const { return m_error; }
    bool hasImage() const { return !m_loaded.isNull(); }

    // The whole image's size as meant to be seen (orientation applied); 0 when empty.
    int32_t ImagePixelWidth() const { return m_pixelSize.width(); }
    int32_t ImagePixelHeight() const { return m_pixelSize.height(); }

    // FitWhole (0) fits the whole image into the control, never enlarging it; any other
    // value shows it at its own pixel size. Takes effect at the next ShowImage.
    void FitImage(int16_t option) { m_fitOption = option; }
    int16_t fitOption() const { return m_fitOption; }

    // Renders the image at the chosen scale into shownImage(). False when the control is
    // empty or the larger decode it needs fails.
    bool ShowImage();
    // The image as last shown, Format_RGB32; null before ShowImage and after ClearImage.
    const QImage &shownImage() const { return m_shown; }

    // Empties the control: no file, no image, no error.
    void ClearImage();

    // The palette choice of a screen with few colours. It is stored and changes nothing:
    // the rendering is true colour on every screen.
    void DisplayPalette(int16_t palette) { m_displayPalette = palette; }
    int16_t displayPalette() const { return m_displayPalette; }

private:
    QSize m_size;
    QByteArray m_path;
    QImage m_loaded; // as decoded: reduced to the control's size, or whole
    QSize m_pixelSize{0, 0};
    QImage m_shown;
    QString m_error;
    int16_t m_fitOption = FitWhole;
    int16_t m_displayPalette = 0;
};

} // namespace vuk
