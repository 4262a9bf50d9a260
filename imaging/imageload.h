#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace vuk {

class JpegBandHelpers;
class JpegBlocks;

// What reading one image file gives: the picture as it is meant to be seen (EXIF
// orientation applied), fitted into the box that was asked for, and the full picture's
// pixel size (also oriented). On failure `error` says why, in the user's language.
struct ImageLoad
{
    QImage image;    // Format_RGB32; fitted into the box, never enlarged
    QSize pixelSize; // the whole image's size, as meant to be seen
    QString error;   // empty on success
    // The picture is the photo's EXIF preview, used for a thumbnail where the photo's own
    // data agrees with it; otherwise it is decoded from the photo's own data.
    bool fromExifPreview = false;

    bool ok() const { return error.isEmpty() && !image.isNull(); }
};

// Largest pixel size either way: the album record holds sizes as 16-bit integers.
inline constexpr int MaxPixelExtent = 32767;

// What a picture is loaded for; it decides how a JPEG is reduced on load.
enum class LoadPurpose
{
    // An album thumbnail: the decode keeps at least twice the fitted size for the final
    // resample, an embedded EXIF thumbnail serves where it is large enough, and the fast
    // inverse DCT is good enough.
    Thumbnail,
    // A picture shown on screen: the photo's own data, every scan decoded with the
    // accurate inverse DCT, at the smallest reduction that still holds the fitted size.
    Display,
};

// Reads the file at `path` (the file system's own bytes, so that names which are not
// UTF-8 open too) and returns it fitted into `box` as a thumbnail, keeping its
// proportions and never enlarging it, in sRGB: a picture with an ICC profile (a JPEG's
// embedded one, a BMP's embedded profile or calibration) is converted before it is
// reduced. An invalid or empty `box` asks for the full size.
// Only regular files are opened; the format is decided from the content, not the name.
// Thread-safe: runs on worker threads.
ImageLoad loadImage(const QByteArray &path, const QSize &box);

// The same for showing the picture fitted into `box` (the viewer's client area): a JPEG
// decodes at the smallest DCT reduction whose output still holds the fitted size, reads
// every scan (damage anywhere is reported), and is resampled to the fitted size with
// Qt's smooth filter; a BMP loads as for a thumbnail. EXIF orientation is applied.
// The picture comes in the colours of the screen whose ICC profile is `screenProfile`
// (sRGB when empty). Thread-safe: the viewer runs it off the GUI thread.
// `decoded`, where given, is called on the loading thread once the picture has been decoded
// and every check of the file has passed, so that only the fit remains; it gives the box to
// fit into then. A window that learns its size while its file is read (the window manager's
// frame) thus gets its picture for the client area it has at last. That box is bounded by
// `box`, which decided the reduction.
ImageLoad loadImageForDisplay(const QByteArray &path, const QSize &box,
                              const QByteArray &screenProfile = {},
                              const std::function<QSize()> &decoded = {});

// How much one load may hold in memory. The defaults are the program's; tests lower them
// to reach the streaming path with small files.
struct LoadLimits
{
    static constexpr qint64 DefaultMaxDecodedBytes = qint64(256) << 20;
    static constexpr qint64 DefaultMaxFileBytes = qint64(256) << 20;
    // Enough for a 36-megapixel progressive photo at 4:4:4, whose coefficients alone take
    // 216 MB, shown on screen. libjpeg takes a component's coefficients in one piece, so
    // this also bounds the largest single allocation of a decode: a crafted grey frame may
    // not make one of more than 512 MB.
    static constexpr qint64 DefaultMaxMemory = qint64(512) << 20;

    // A BMP whose pixels take more than this at 4 bytes each is not decoded whole: with a
    // box it is streamed and reduced as it is read, without one it is an error.
    qint64 maxDecodedBytes = DefaultMaxDecodedBytes;
    // The largest file read whole into memory.
    qint64 maxFileBytes = DefaultMaxFileBytes;
    // The most a JPEG decode may plan to hold; one that needs more is refused at once.
    qint64 maxMemory = DefaultMaxMemory;
};

// What a load may borrow from its caller, to be used by one load at a time.
struct LoadResources
{
    // Where a JPEG decode that keeps all its coefficients lays them out; memory kept
    // there from an earlier decode of the same size is used again.
    JpegBlocks *blocks = nullptr;
    // Threads that may decode bands of a thumbnail's JPEG that has restart markers.
    JpegBandHelpers *helpers = nullptr;
};

ImageLoad loadImage(const QByteArray &path, const QSize &box, const LoadLimits &limits,
                    const LoadResources &resources = {});

} // namespace vuk
