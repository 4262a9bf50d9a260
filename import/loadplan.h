#pragma once

// Qt
#include <QByteArray>

// Local
#include "imaging/imageload.h"

namespace vuk {

// How one file is loaded for a thumbnail, and about how much memory the load holds at its
// peak, so that the decoding pipeline can keep its decodes together within a budget.
struct LoadPlan
{
    LoadLimits limits;
    qint64 memory = 0;
};

// Reads the start of the file. A BMP whose rows can be streamed is streamed whatever its
// size: reducing rows as they are read takes a few megabytes and half the time of a decode
// at full size. Thread-safe.
LoadPlan planThumbnailLoad(const QByteArray &path);

} // namespace vuk
