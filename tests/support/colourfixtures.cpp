/*
 * Makes ICC profiles with Little CMS, embeds them in JPEG data, paints strongly coloured pictures,
 * and runs ImageMagick's convert and reads PPM files back. The profiles built here end in save(),
 * which turns a handle into bytes and closes it, so a failure shows up as an empty array. The
 * pictures depend on their size alone, so repeated calls give the same pixels.
 */
#include "tests/support/colourfixtures.h"

#include <QFile>
#include <QPointF>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <lcms2.h>

#include <algorithm>
#include <cmath>

namespace vuk::test {

namespace {

// Takes over the handle and closes it on success and failure alike; a null one gives empty bytes.
// The first save call, without a buffer, just asks for the size.
QByteArray save(cmsHPROFILE profile)
{
    QByteArray bytes;
    cmsUInt32Number size = 0;
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size)) {
        bytes.resize(qsizetype(size));
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
            bytes.clear();
    }
    if (profile)
        cmsCloseProfile(profile);
    return bytes;
}

const cmsCIExyY D65 = {0.3127, 0.3290, 1.0};

// Takes over `curve`, and needs three primaries in the order red, green, blue. The channels share
// the one curve, so it is freed once, after the profile is saved.
QByteArray profileOf(const QList<QPointF> &primaries, cmsToneCurve *curve)
{
    cmsCIExyYTRIPLE triple = {{primaries[0].x(), primaries[0].y(), 1.0},
                              {primaries[1].x(), primaries[1].y(), 1.0},
                              {primaries[2].x(), primaries[2].y(), 1.0}};
    cmsToneCurve *curves[3] = {curve, curve, curve};
    const QByteArray bytes = save(cmsCreateRGBProfile(&D65, &triple, curves));
    cmsFreeToneCurve(curve);
    return bytes;
}

// sRGB's own tone curve, as a parametric curve of type 4.
cmsToneCurve *srgbCurve()
{
    // In order g, a, b, c, d: (a * x + b) ^ g from d upwards, c * x below. The two parts meet at
    // d, where both give about 0.0031.
    const cmsFloat64Number parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return cmsBuildParametricToneCurve(nullptr, 4, parameters);
}

const QList<QPointF> SrgbPrimaries = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};

} // namespace

QByteArray srgbProfile()
{
    return save(cmsCreate_sRGBProfile());
}

QByteArray rgbProfile(const QList<QPointF> &primaries, double gamma)
{
    return profileOf(primaries, cmsBuildGamma(nullptr, gamma));
}

QByteArray adobeRgbProfile()
{
    return rgbProfile({{0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}}, 563.0 / 256);
}

QByteArray displayP3Profile()
{
    return profileOf({{0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}}, srgbCurve());
}

QByteArray swappedRedGreenProfile()
{
    // Applying this profile turns pure red into green and back, which a reader that ignores it
    // cannot show.
    return profileOf({SrgbPrimaries[1], SrgbPrimaries[0], SrgbPrimaries[2]}, srgbCurve());
}

QByteArray greyProfile()
{
    cmsToneCurve *curve = cmsBuildGamma(nullptr, 1.8);
    const QByteArray bytes = save(cmsCreateGrayProfile(&D65, curve));
    cmsFreeToneCurve(curve);
    return bytes;
}

// Read from Ghostscript's installed files, not built; empty when the file is absent, which callers
// must allow for.
QByteArray cmykProfile()
{
    QFile file(QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage colourBars(const QSize &size)
{
    static constexpr QRgb Bars[] = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFF00FF00,
                                    0xFFFF00FF, 0xFFFF0000, 0xFF0000FF, 0xFF000000};
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width(), h = size.height();
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // With a height of 120, bars take rows 0 to 39, bright hues 40 to 69, darker hues 70
            // to 99 and the grey ramp the rest.
            if (y < h / 3) {
                line[x] = Bars[x * 8 / w];
            } else if (y < h * 5 / 6) {
                const int value = y < h * 7 / 12 ? 255 : 153;
                // Hues end at 359, the highest that QColor takes.
                line[x] = QColor::fromHsv(x * 359 / std::max(1, w - 1), 255, value).rgb();
            } else {
                const int v = x * 255 / std::max(1, w - 1);
                line[x] = qRgb(v, v, v);
            }
        }
    }
    return image;
}

QImage saturatedPhoto(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed makes the noise repeatable.
    QRandomGenerator random(5);
    const int w = size.width(), h = size.height();
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double u = double(x) / w, v = double(y) / h;
            // The remainder brings a hue of 360, at the sine's peak, back to 0.
            const int hue = int(360 * (0.5 + 0.5 * std::sin(5 * u + 3 * v * v))) % 360;
            const int saturation = 150 + int(105 * (0.5 + 0.5 * std::cos(7 * v - 2 * u)));
            const int value =
                std::clamp(110 + int(145 * (1 - v * u)) + int(random.bounded(24)) - 12, 0, 255);
            line[x] = QColor::fromHsv(hue, saturation, value).rgb();
        }
    }
    return image;
}

// `order` lists chunk numbers from 1 and may shuffle, repeat or omit them, but must stay within
// the chunks there are. A `count` other than 0 replaces the true total in the segments.
// `chunkBytes` must be positive, or the split would not advance.
QByteArray withIccProfile(const QByteArray &jpeg, const QByteArray &profile, int chunkBytes,
                          const QList<int> &order, int count)
{
    QList<QByteArray> chunks;
    for (qsizetype at = 0; at < profile.size(); at += chunkBytes)
        chunks.append(profile.mid(at, chunkBytes));
    QList<int> sequence = order;
    if (sequence.isEmpty())
        for (int i = 1; i <= chunks.size(); ++i)
            sequence.append(i);
    QByteArray segments;
    for (const int number : sequence) {
        const QByteArray &data = chunks.at(number - 1);
        // Counts its own 2 bytes and the 14 of name and numbering, but not the marker: 1000 bytes
        // of data give 1016, stored as 03 F8. It must fit 16 bits, so a chunk holds at most 65519
        // bytes.
        const int length = int(data.size()) + 2 + 14;
        segments += QByteArray("\xFF\xE2", 2) + char(length >> 8) + char(length & 0xFF) +
                    QByteArray("ICC_PROFILE", 12) + char(number) +
                    char(count ? count : int(chunks.size())) + data;
    }
    // The segments go right behind the 2-byte start-of-image marker.
    return jpeg.left(2) + segments + jpeg.mid(2);
}

bool haveMagick()
{
    return !QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty();
}

bool magick(const QString &folder, const QStringList &arguments, QString *error)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("convert"), arguments);
    // A failed start, a minute's timeout, a crash and a non-zero exit code all count as failure.
    const bool ok = process.waitForFinished(60000) &&
                    process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok && error)
        *error = QString::fromLocal8Bit(process.readAllStandardError());
    return ok;
}

QImage readPpm(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QImage::fromData(file.readAll(), "PPM").convertToFormat(QImage::Format_RGB32);
}

} // namespace vuk::test
