/*
 * Creates recognisable single-colour images and raw files for tests, and reads pixels back for
 * comparison.
 */
#include "tests/support/importfixtures.h"

// Qt
#include <QFile>

namespace vuk::test {

QColor indexColour(int index)
{
    // Green separates blocks of 256: index 300 gives (44, 90, 211). Indexes 0 to 1279 stay within
    // the channel range.
    return QColor(index % 256, 40 + 50 * (index / 256), 255 - index % 256);
}

bool writeFilledImage(const QString &path, QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    return image.save(path);
}

QStringList writeNumberedImages(const QString &folder, const QString &pattern, int count,
                                QSize size)
{
    QStringList names;
    for (int k = 1; k <= count; ++k) {
        const QString name = pattern.arg(k);
        // File numbers start at 1 but colours at 0. One failure returns an empty list, though
        // files already written remain.
        if (!writeFilledImage(folder + QLatin1Char('/') + name, size, indexColour(k - 1)))
            return {};
        names.append(name);
    }
    return names;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

QColor pixelAt(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

} // namespace vuk::test
