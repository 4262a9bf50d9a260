#include "imaging/imgedit.h"

#include "imaging/imagefit.h"
#include "imaging/imagereasons.h"

namespace vuk {

bool ImgEdit::ImageFile(const QByteArray &path)
{
    return setLoaded(loadImage(path, m_size.isEmpty() ? QSize() : m_size), path);
}

bool ImgEdit::setLoaded(const ImageLoad &load, const QByteArray &path)
{
    ClearImage();
    if (!load.ok()) {
        m_error = load.error.isEmpty() ? unreadableImageReason() : load.error;
        return false;
    }
    m_path = path;
    m_loaded = load.image;
    m_pixelSize = load.pixelSize;
    return true;
}

bool ImgEdit::ShowImage()
{
    if (m_loaded.isNull()) {
        m_error = QStringLiteral("表示する画像がありません");
        return false;
    }
    const QSize target =
        m_fitOption == FitWhole && !m_size.isEmpty() ? fitSize(m_pixelSize, m_size) : m_pixelSize;
    // The control grew, or the whole image is wanted at its own size, since the file was
    // loaded: decode it again rather than enlarge a reduced picture.
    if ((target.width() > m_loaded.width() || target.height() > m_loaded.height()) &&
        !m_path.isEmpty()) {
        // An empty box asks for the whole image. A 4000 x 3000 photo loaded for 80 x 80 is held at
        // 80 x 60; once the control is 800 x 600, it is loaded anew for that box.
        const QSize box = target == m_pixelSize ? QSize() : m_size;
        const ImageLoad again = loadImage(m_path, box);
        if (!again.ok()) {
            // m_loaded and m_shown stay as they were, so the last rendering survives.
            m_error = again.error;
            return false;
        }
        m_loaded = again.image;
    }
    m_shown = resampleImage(m_loaded, target);
    m_error.clear();
    return true;
}

void ImgEdit::ClearImage()
{
    m_path.clear();
    m_loaded = QImage();
    // A default QSize() is -1 x -1, but the pixel width and height must read 0 when empty.
    m_pixelSize = QSize(0, 0);
    m_shown = QImage();
    m_error.clear();
}

} // namespace vuk
