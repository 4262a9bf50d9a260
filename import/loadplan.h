#pragma once

// Qt
#include <QByteArray>
#include <QSize>

// Local
#include "imaging/imageload.h"
#include "imaging/thumbnailsheet.h"

namespace vuk {

// How one file is loaded for a thumbnail, and about how much memory the load holds at its
// peak, so that the decoding pipeline can keep its decodes together within a budget.
struct LoadPlan
{
    LoadLimits limits;
    qint64 memory = 0;
    // Of `memory`, the coefficient arrays that a JPEG decode lays out in one block
    // (LoadResources::blocks); 0 when it needs none.
    qint64 blockBytes = 0;
};

// Reads the start of the file. A BMP, uncompressed or RLE, is streamed whatever its size:
// reducing rows as they are read takes a few megabytes and half the time of a decode at
// full size. A JPEG is always streamed; its memory is the plan that its decode keeps
// to (jpegDecodeMemory), or nothing when that plan is past limits.maxMemory and the
// decode will be refused. Thread-safe.
LoadPlan planThumbnailLoad(const QByteArray &path,
                           const QSize &box = QSize(ThumbnailSheet::SlotSize,
                                                    ThumbnailSheet::SlotSize));

} // namespace vuk
