// The JPEG path of the imaging layer: the header, the EXIF block and its thumbnail, the
// embedded ICC profile and its conversion, the scaled decode for an album thumbnail, the
// decode for the viewer (fitted and full size, and into a screen's profile), the memory
// estimate, and the streamed decode of a file read in small chunks, which must give what
// the decode from memory gives.

#include "fuzz/memoryfile.h"
#include "imaging/jpegdecoder.h"
#include "imaging/safefile.h"

#include <lcms2.h>

#include <cstddef>
#include <cstdint>

using namespace vuk;

namespace {

const QSize Thumbnail(80, 80);
const QSize Viewer(640, 480);

// A screen of Display P3's primaries under sRGB's curve, made once.
QByteArray screenProfile()
{
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
    const cmsFloat64Number parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve *curve = cmsBuildParametricToneCurve(nullptr, 4, parameters);
    cmsToneCurve *curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    cmsFreeToneCurve(curve);
    return bytes;
}

void requireSound(const ImageLoad &load, const QSize &box)
{
    if (!load.error.isEmpty())
        return;
    fuzz::require(!load.image.isNull(), "success gives a picture");
    fuzz::require(!load.pixelSize.isEmpty(), "success gives the picture's size");
    if (box.isEmpty())
        fuzz::require(load.image.size() == load.pixelSize, "full size is the whole picture");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzz::MemoryFile memory;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const ImageLoad thumbnail = decodeJpeg(bytes, Thumbnail);
    requireSound(thumbnail, Thumbnail);
    requireSound(decodeJpeg(bytes, Viewer, {LoadPurpose::Display}), Viewer);
    static const QByteArray screen = screenProfile();
    requireSound(
        decodeJpeg(bytes, Viewer,
                   {LoadPurpose::Display, JpegChunkBytes, LoadLimits::DefaultMaxMemory, screen}),
        Viewer);
    requireSound(decodeJpeg(bytes, QSize(), {LoadPurpose::Display}), QSize());

    SafeFile file;
    fuzz::require(file.open(memory.hold(data, size)), "the memory file opens");
    jpegDecodeMemory(file, Thumbnail);
    // Small chunks, so that segments and scans straddle them and skips leave the buffer.
    const ImageLoad streamed = decodeJpeg(file, Thumbnail, {LoadPurpose::Thumbnail, 61});
    requireSound(streamed, Thumbnail);
    // The stream reads its EXIF block from the file's head, which holds the whole input.
    if (bytes.size() <= JpegHeadBytes) {
        fuzz::require(streamed.error.isEmpty() == thumbnail.error.isEmpty(),
                      "streamed and in-memory decodes fail together");
        fuzz::require(streamed.image == thumbnail.image, "streamed and in-memory decodes agree");
        fuzz::require(streamed.pixelSize == thumbnail.pixelSize, "both give the same size");
    }
    return 0;
}
