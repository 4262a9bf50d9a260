#pragma once

// Qt
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace vuk::test {

// A colour of its own for each image index below 1024, so that a thumbnail tells which
// file it came from.
QColor indexColour(int index);

// Writes an image of `size` filled with `colour` to `path`, in the format its suffix names
// ("bmp" as 24-bit, "jpg"). False on failure.
bool writeFilledImage(const QString &path, QSize size, const QColor &colour);

// Writes `count` BMPs named by `pattern` ("img%1.bmp", numbered from 1) into `folder`, file
// k filled with indexColour(k - 1). Returns the names in that order; empty on failure.
QStringList writeNumberedImages(const QString &folder, const QString &pattern, int count,
                                QSize size);

// Writes `bytes` to `path`, replacing it. False on failure.
bool writeBytes(const QString &path, const QByteArray &bytes);

// The colour at (x, y) of `image`, which must be at least that large.
QColor pixelAt(const QImage &image, int x, int y);

} // namespace vuk::test
