#include "imaging/jpegplan.h"

#include "imaging/colourtransform.h"
#include "imaging/imagefit.h"
#include "imaging/imagereasons.h"
#include "imaging/jpegreader.h"
#include "imaging/jpegreasons.h"
#include "imaging/jpegscanmap.h"
#include "imaging/jpegsegments.h"
#include "imaging/orientation.h"

#include <algorithm>
#include <array>

namespace vuk {

namespace {

// Only the power-of-two reductions: libjpeg-turbo has SIMD code for those inverse DCTs,
// and the caller's filter does the rest of the reduction better than 7/8 or 3/8 would.
constexpr std::array<int, 4> Denominators = {8, 4, 2, 1};

QSize scaled(const QSize &size, int denominator)
{
    return QSize((size.width() + denominator - 1) / denominator,
                 (size.height() + denominator - 1) / denominator);
}

qint64 pixelBytes(const QSize &size)
{
    return qint64(size.width()) * size.height() * 4;
}

// The embedded thumbnail serves when, turned like the photo, it still holds twice the
// fit and shows the same picture: its fit into the box is the photo's, give or take 1 px.
bool thumbnailServes(const QSize &thumbOriented, const QSize &oriented, const QSize &box)
{
    const QSize fit = fitSize(oriented, box);
    const QSize thumbFit = fitSize(thumbOriented, box);
    return thumbOriented.width() >= 2 * fit.width() && thumbOriented.height() >= 2 * fit.height() &&
           qAbs(thumbFit.width() - fit.width()) <= 1 && qAbs(thumbFit.height() - fit.height()) <= 1;
}

// The decoded picture, and its turned copy unless it is stored upright.
qint64 pictureBytes(const QSize &decoded, int orientation)
{
    return pixelBytes(decoded) * (orientation == 1 ? 1 : 2);
}

// Plans the embedded thumbnail of `plan`, if there is one that a thumbnail may use;
// leaves `plan.thumbnail` empty otherwise.
void planThumbnail(JpegPlan &plan, const QSize &box)
{
    const QByteArrayView thumb = plan.exif.thumbnail;
    if (thumb.isEmpty())
        return;
    JpegReader reader(thumb);
    if (!reader.readHeader())
        return;
    const QSize stored = reader.storedSize();
    const int orientation = plan.exif.orientation;
    if (qint64(stored.width()) * stored.height() > MaxThumbnailPixels ||
        !thumbnailServes(orientedSize(stored, orientation), plan.oriented, box))
        return;
    const int denominator = jpegDenominator(stored, box, orientation, LoadPurpose::Thumbnail);
    if (!reader.setScale(denominator, true))
        return;
    plan.thumbnail = thumb;
    plan.thumbnailSize = stored;
    plan.thumbnailDenominator = denominator;
    plan.thumbnailLibjpeg = reader.plannedMemory();
    plan.memory += plan.thumbnailLibjpeg + pictureBytes(reader.outputSize(), orientation);
}

// The largest of 1/8, 1/4 and 1/2 whose decode of `stored` still holds `thumbnail`.
int checkDenominator(const QSize &stored, const QSize &thumbnail)
{
    for (const int d : Denominators) {
        const QSize out = scaled(stored, d);
        if (out.width() >= thumbnail.width() && out.height() >= thumbnail.height())
            return d;
    }
    return 1;
}

} // namespace

int jpegDenominator(const QSize &stored, const QSize &box, int orientation, LoadPurpose purpose)
{
    if (box.isEmpty())
        return 1;
    // What the decode must keep, in stored orientation. A thumbnail keeps twice the fit,
    // so that the final resample still has a factor of two to average over; a picture for
    // display keeps the fit itself, which is as sharp as the screen shows it.
    const QSize fit = fitSize(orientedSize(stored, orientation), box);
    const QSize need = orientedSize(purpose == LoadPurpose::Thumbnail ? fit * 2 : fit, orientation);
    for (const int d : Denominators) {
        const QSize out = scaled(stored, d);
        if (out.width() >= need.width() && out.height() >= need.height())
            return d;
    }
    return 1;
}

JpegPlan planJpegDecode(JpegReader &reader, const JpegPlanInput &input, const SafeFile *file)
{
    JpegPlan plan;
    if (!reader.readHeader()) {
        plan.error = jpegFailureReason(reader.failure(), file, true);
        return plan;
    }
    const QSize stored = reader.storedSize();
    if (stored.isEmpty()) {
        plan.error = jpegFailureReason(JpegReader::Failure::Corrupt, file, true);
        return plan;
    }
    if (QString tooWide = pixelExtentProblem(stored.width(), stored.height()); !tooWide.isEmpty()) {
        plan.error = std::move(tooWide);
        return plan;
    }
    plan.exif = parseExif(scanJpegSegments(input.head).exif);
    const int orientation = plan.exif.orientation;
    plan.oriented = orientedSize(stored, orientation);
    plan.thumbnailSettings = input.purpose == LoadPurpose::Thumbnail && !input.box.isEmpty();
    if (file)
        plan.memory += input.head.size();
    if (input.profileBytes > 0)
        plan.memory += input.profileBytes + plannedColourMemory(input.profileBytes);
    if (plan.thumbnailSettings)
        planThumbnail(plan, input.box);

    qint64 check = 0;
    if (!plan.thumbnail.isEmpty()) {
        plan.checkDenominator = checkDenominator(stored, plan.thumbnailSize);
        if (reader.setScale(plan.checkDenominator, true)) {
            plan.checkLibjpeg = reader.plannedMemory();
            check = plan.checkLibjpeg + pixelBytes(reader.outputSize());
        } else {
            plan.thumbnail = {};
        }
    }

    const int denominator = jpegDenominator(stored, input.box, orientation, input.purpose);
    if (!reader.setScale(denominator, plan.thumbnailSettings)) {
        plan.error = jpegFailureReason(reader.failure(), file, true);
        return plan;
    }
    plan.libjpeg = reader.plannedMemory();
    const qint64 photo = plan.libjpeg + pictureBytes(reader.outputSize(), orientation);
    plan.memory += photo;
    // The check runs before the photo's decode, which runs only when the check fails: on
    // top of the photo's decode it needs what it takes beyond it, besides a walk over the
    // photo's structure with a chunk of its own and the header that `reader` holds.
    if (!plan.thumbnail.isEmpty())
        plan.memory += std::max<qint64>(0, check - photo) + reader.chunkBytes() +
                       MaxJpegScans * qint64(sizeof(JpegScan)) + JpegReader::HeaderMemory +
                       reader.chunkBytes();
    // The marker scan of a stream that keeps its coefficients reads in chunks of its own.
    if (reader.coefficientBytes() > 0)
        plan.memory += reader.chunkBytes() + MaxJpegScans * qint64(sizeof(JpegScan));
    // The caller's final resample, unless the decode already has the fitted size.
    const QSize fitted = input.box.isEmpty() ? plan.oriented : fitSize(plan.oriented, input.box);
    if (fitted != orientedSize(reader.outputSize(), orientation))
        plan.memory += pixelBytes(fitted);
    if (plan.memory > input.maxMemory)
        plan.error = jpegTooLargeReason(stored, plan.memory, input.maxMemory);
    return plan;
}

} // namespace vuk
