#pragma once

#include "imaging/exif.h"
#include "imaging/imageload.h"

#include <QByteArrayView>
#include <QSize>
#include <QString>

namespace vuk {

class JpegReader;
class SafeFile;

// An EXIF thumbnail of more pixels than this is no thumbnail (the standard's are 160 ×
// 120) and is never decoded: a crafted one could claim a picture far larger than its photo.
inline constexpr qint64 MaxThumbnailPixels = 1000 * 1000;

// What the plan of a decode starts from.
struct JpegPlanInput
{
    // The start of the input, holding any EXIF segment; a copy of it where the reader reads
    // a file.
    QByteArrayView head;
    QSize box;
    LoadPurpose purpose = LoadPurpose::Thumbnail;
    qint64 maxMemory = 0; // the largest plan that may go ahead
    // The ICC profiles that the picture is converted between, the embedded one and the
    // screen's, in bytes: both are held, and Little CMS works from them.
    qint64 profileBytes = 0;
};

// One decode decided from the headers alone, before anything large is allocated: what is
// decoded at which DCT reduction, and the most memory that takes at once.
struct JpegPlan
{
    QString error;                  // the decode cannot go ahead (unreadable header, too large)
    Exif exif;                      // its thumbnail points into the head
    QSize oriented;                 // the whole picture as meant to be seen
    bool thumbnailSettings = false; // fast DCT, plain upsampling, unusable scans left out
    // The embedded thumbnail to try before the photo; empty unless it serves.
    QByteArrayView thumbnail;
    QSize thumbnailSize; // as stored
    int thumbnailDenominator = 1;
    qint64 thumbnailLibjpeg = 0; // what libjpeg may allocate for it
    // Before the thumbnail serves, a part of the photo is decoded at this reduction, the
    // smallest that still holds the thumbnail, to see that the two agree.
    int checkDenominator = 1;
    qint64 checkLibjpeg = 0; // what libjpeg may allocate for that check
    qint64 libjpeg = 0;      // what libjpeg may allocate for the photo
    // The whole decode: the head, libjpeg, the picture and its turned copy, the marker
    // scan's chunk, the final fit, and the embedded thumbnail's own decode and check.
    qint64 memory = 0;
};

// Reads the header with `reader`, which is then set to the photo's scale and ready to
// decode it; `file` is the file that it reads, null for data in memory. The plan is the
// same whether the caller decodes or only budgets.
JpegPlan planJpegDecode(JpegReader &reader, const JpegPlanInput &input, const SafeFile *file);

// The reduction a decode of `stored` takes for `box` (empty: none): the largest of 1/8,
// 1/4 and 1/2 that still holds twice the fit for a thumbnail, the fit itself for display.
int jpegDenominator(const QSize &stored, const QSize &box, int orientation, LoadPurpose purpose);

} // namespace vuk
