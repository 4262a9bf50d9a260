#include "imaging/jpegdecoder.h"

#include "imaging/colourtransform.h"
#include "imaging/iccprofile.h"
#include "imaging/imagereasons.h"
#include "imaging/jpegbands.h"
#include "imaging/jpegplan.h"
#include "imaging/jpegreader.h"
#include "imaging/jpegreasons.h"
#include "imaging/jpegscanmap.h"
#include "imaging/orientation.h"
#include "imaging/previewmatch.h"
#include "imaging/safefile.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace vuk {

namespace {

struct Decoded
{
    QImage image;
    QString error;
};

// What a decode reads: data in memory, or a file read in chunks of `chunkBytes`.
struct Input
{
    QByteArrayView data;
    SafeFile *file = nullptr;
    qsizetype chunkBytes = 0;
    QByteArrayView head{};              // the start of the input, with every header segment
    JpegBandHelpers *helpers = nullptr; // threads that may take bands of the decode

    ByteReader bytes() const { return file ? ByteReader(*file, 0, chunkBytes) : ByteReader(data); }
    // A reader of its own, from the start.
    std::unique_ptr<JpegReader> reader() const
    {
        return file ? std::make_unique<JpegReader>(*file, chunkBytes)
                    : std::make_unique<JpegReader>(data);
    }
};

// The damage the marker scan finds on its own, refused as the decoder would refuse it;
// what it does not recognise is left to the decoder.
QString scanMapFailure(const JpegScanMap &map, const SafeFile *file)
{
    switch (map.verdict) {
    case JpegScanMap::Verdict::Truncated:
        return jpegFailureReason(JpegReader::Failure::Truncated, file, false);
    case JpegScanMap::Verdict::TooManyScans:
        return jpegFailureReason(JpegReader::Failure::TooManyScans, file, false);
    case JpegScanMap::Verdict::ReadError:
        return jpegFailureReason(JpegReader::Failure::ReadError, file, false);
    default:
        return {};
    }
}

// Decodes, at the scale the reader was set to, straight into the QImage's own buffer,
// with libjpeg held to `libjpegMemory`. A stream that keeps every coefficient until its
// last scan is walked first, unless `known` holds its walk already: its scans are counted
// before any is decoded, and with the thumbnail settings the AC scans of the components
// decoded 1 × 1, which use only their DC, are left out (in a 4:2:0 photo at 1/8 that is the
// luma's, most of the file).
Decoded decodeScaled(JpegReader &reader, const Input &input, qint64 libjpegMemory,
                     bool thumbnailSettings, const ColourTransform &colour,
                     const JpegScanMap *known = nullptr)
{
    reader.setMemoryLimit(libjpegMemory);
    if (reader.coefficientBytes() > 0) {
        JpegScanMap walked;
        if (!known) {
            ByteReader bytes = input.bytes();
            walked = mapJpegScans(bytes);
            known = &walked;
        }
        if (QString error = scanMapFailure(*known, input.file); !error.isEmpty())
            return {{}, error};
        if (thumbnailSettings)
            reader.leaveOut(known->acScansOf(reader.dcOnlyComponents()));
    }
    QImage image(reader.outputSize(), QImage::Format_RGB32);
    if (image.isNull())
        return {{}, noMemoryReason()};
    JpegReader::Failure failure = JpegReader::Failure::None;
    if (!decodeSharingBands(reader, {input.head, input.data, input.file}, image.bits(),
                            image.bytesPerLine(), thumbnailSettings ? input.helpers : nullptr,
                            failure))
        return {{}, jpegFailureReason(failure, input.file, false)};
    colour.apply(image);
    return {std::move(image), {}};
}

// How the decoded pixels of `reader` are laid out for a colour conversion.
ColourInput colourInputOf(const JpegReader &reader)
{
    return reader.isCmyk()   ? ColourInput::InvertedCmyk
           : reader.isGrey() ? ColourInput::Grey
                             : ColourInput::Rgb;
}

// The embedded preview, as stored. It is small and sits in the head, so it is decoded from
// memory.
QImage decodePreview(const JpegPlan &plan)
{
    JpegReader reader(plan.thumbnail);
    if (!reader.readHeader() || !reader.setScale(plan.thumbnailDenominator, true))
        return {};
    Decoded d = decodeScaled(reader, {plan.thumbnail}, plan.thumbnailLibjpeg, true,
                             ColourTransform(colourInputOf(reader)));
    return d.error.isEmpty() ? std::move(d.image) : QImage();
}

// Whether the photo's own picture, decoded cheaply at the plan's reduction, agrees with
// its preview: the top band of a sequential photo, whose rows come first in the file, or
// the whole of one that keeps its coefficients, from its DC alone (a fraction of the data,
// read first).
bool photoAgrees(const Input &input, const JpegScanMap &map, const JpegPlan &plan,
                 const QImage &preview)
{
    const std::unique_ptr<JpegReader> reader = input.reader();
    if (!reader->readHeader() || !reader->setScale(plan.checkDenominator, true))
        return false;
    reader->setMemoryLimit(plan.checkLibjpeg);
    const QSize out = reader->outputSize();
    const bool whole = reader->coefficientBytes() > 0;
    if (whole && !reader->leaveOut(map.acScans()))
        return false;
    const int rows = whole ? out.height() : previewBandRows(preview.height(), out.height());
    QImage top(out.width(), rows, QImage::Format_RGB32);
    if (top.isNull() || !reader->decodeTop(top.bits(), top.bytesPerLine(), rows))
        return false;
    ColourTransform(colourInputOf(*reader)).apply(top);
    return matchPreview(top, out.height(), preview) == PreviewMatch::Agrees;
}

ImageLoad failure(const QString &error)
{
    return {QImage(), QSize(), error};
}

// Both entry points: `head` is the start of the input that `reader` reads, long enough to
// hold the EXIF segment; `profile` is the input's embedded ICC profile.
ImageLoad decode(JpegReader &reader, QByteArrayView head, const Input &input, const QSize &box,
                 const JpegDecodeOptions &options, const QByteArray &profile)
{
    const JpegPlan plan = planJpegDecode(reader,
                                         {head, box, options.purpose, options.maxMemory,
                                          profile.size() + options.screenProfile.size()},
                                         input.file);
    if (!plan.error.isEmpty())
        return failure(plan.error);
    const ColourInput layout = colourInputOf(reader);
    JpegScanMap map;
    if (!plan.thumbnail.isEmpty()) {
        // The preview serves only a photo that the viewer would show: its whole structure
        // is walked first, and what cannot be shown is refused as the viewer refuses it.
        ByteReader bytes = input.bytes();
        map = mapJpegScans(bytes);
        if (QString error = scanMapFailure(map, input.file); !error.isEmpty())
            return failure(error);
        if (map.verdict == JpegScanMap::Verdict::Sound) {
            QImage preview = decodePreview(plan);
            if (!preview.isNull() && photoAgrees(input, map, plan, preview)) {
                // In the photo's colours; a CMYK photo's RGB preview has none to convert.
                ColourTransform::make(
                    profile, layout == ColourInput::InvertedCmyk ? ColourInput::Rgb : layout,
                    options.screenProfile)
                    .apply(preview);
                return {orientImage(std::move(preview), plan.exif.orientation),
                        plan.oriented,
                        {},
                        true};
            }
        }
    }
    Decoded d = decodeScaled(reader, input, plan.libjpeg, plan.thumbnailSettings,
                             ColourTransform::make(profile, layout, options.screenProfile),
                             plan.thumbnail.isEmpty() ? nullptr : &map);
    if (!d.error.isEmpty())
        return failure(d.error);
    return {orientImage(std::move(d.image), plan.exif.orientation), plan.oriented, {}};
}

QString emptyFile()
{
    return QStringLiteral("ファイルが空です");
}

// The start of the file, where EXIF puts its segment; empty with `error` set when
// unreadable.
QByteArray readHead(SafeFile &file, QString &error)
{
    QByteArray head(qsizetype(std::min<qint64>(file.size(), JpegHeadBytes)), Qt::Uninitialized);
    if (!file.readAt(0, head.data(), head.size())) {
        error = file.error();
        return {};
    }
    return head;
}

} // namespace

ImageLoad decodeJpeg(const QByteArray &data, const QSize &box, const JpegDecodeOptions &options)
{
    if (data.isEmpty())
        return failure(emptyFile());
    JpegReader reader(data);
    reader.setBlocks(options.resources.blocks);
    ByteReader bytes(data);
    return decode(reader, data, {data, nullptr, 0, data, options.resources.helpers}, box, options,
                  readJpegIccProfile(bytes));
}

ImageLoad decodeJpeg(SafeFile &file, const QSize &box, const JpegDecodeOptions &options)
{
    if (file.size() == 0)
        return failure(emptyFile());
    QString error;
    const QByteArray head = readHead(file, error);
    if (head.isEmpty())
        return failure(error);
    JpegReader reader(file, options.chunkBytes);
    reader.setBlocks(options.resources.blocks);
    const Input input{{}, &file, reader.chunkBytes(), head, options.resources.helpers};
    ByteReader bytes = input.bytes();
    return decode(reader, head, input, box, options, readJpegIccProfile(bytes));
}

qint64 jpegDecodeMemory(SafeFile &file, const QSize &box, const JpegDecodeOptions &options,
                        qint64 *blockBytes)
{
    QString error;
    const QByteArray head = file.size() > 0 ? readHead(file, error) : QByteArray();
    if (head.isEmpty())
        return 0;
    // Read as the decode reads, so that libjpeg's share of the plan is the decode's.
    JpegReader reader(file, options.chunkBytes);
    ByteReader bytes(file, 0, reader.chunkBytes());
    const qint64 profileBytes = jpegIccProfileBytes(bytes) + options.screenProfile.size();
    const JpegPlan plan = planJpegDecode(
        reader, {head, box, options.purpose, std::numeric_limits<qint64>::max(), profileBytes},
        &file);
    if (blockBytes)
        *blockBytes = plan.error.isEmpty() ? reader.coefficientBytes() : 0;
    return plan.error.isEmpty() ? plan.memory : 0;
}

} // namespace vuk
