/*
 * Finds the ICC profile that takes a BMP's pixels to sRGB. The header's colour space decides: an
 * embedded profile is read from the file, a calibration is built into a new profile with lcms2,
 * and anything else gives an empty array, meaning no conversion. The memory estimate repeats this
 * choice without touching the file.
 */
#include "imaging/bmpcolour.h"

#include "imaging/colourtransform.h"
#include "imaging/iccprofile.h"
#include "imaging/safefile.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace vuk {

namespace {

struct Chromaticity
{
    double x = 0, y = 0;
};

// sRGB's primaries, which most calibrated headers name.
constexpr std::array<Chromaticity, 3> SrgbPrimaries = {{{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}};

bool near(double a, double b, double tolerance)
{
    return std::abs(a - b) <= tolerance;
}

} // namespace

QByteArray calibratedRgbProfile(const BmpHeader &header)
{
    if (!header.hasColourSpace || header.colourSpace != BmpHeader::CalibratedRgb)
        return {};
    std::array<Chromaticity, 3> primaries;
    std::array<double, 3> gammas{};
    bool srgb = true;
    for (int c = 0; c < 3; ++c) {
        // Endpoints are fixed point with 30 fraction bits: 687194767 / 2^30 is 0.64. With Y 0.33
        // and Z 0.03 the sum is 1, so x = 0.64 and y = 0.33, sRGB's red.
        const double X = header.endpoints[size_t(3 * c)] / double(1 << 30);
        const double Y = header.endpoints[size_t(3 * c + 1)] / double(1 << 30);
        const double Z = header.endpoints[size_t(3 * c + 2)] / double(1 << 30);
        const double sum = X + Y + Z;
        if (!(X >= 0 && Y > 0 && Z >= 0 && sum > 0))
            return {};
        primaries[size_t(c)] = {X / sum, Y / sum};
        // A gamma below 1 is the encoding's: the tone curve is its inverse.
        double gamma = header.gammas[size_t(c)] / 65536.0;
        // Gammas have 16 fraction bits: 144128 gives 2.199 and is kept, 29789 gives 0.4545 and
        // becomes 2.2. Zero is not inverted, and the range check below refuses it.
        if (gamma > 0 && gamma < 1)
            gamma = 1 / gamma;
        if (!(gamma >= 0.5 && gamma <= 5))
            return {};
        gammas[size_t(c)] = gamma;
        srgb = srgb && near(primaries[size_t(c)].x, SrgbPrimaries[size_t(c)].x, 0.01) &&
               near(primaries[size_t(c)].y, SrgbPrimaries[size_t(c)].y, 0.01) &&
               near(gamma, 2.2, 0.1);
    }
    if (srgb)
        return {};

    const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE triple;
    cmsCIExyY *const colorants[3] = {&triple.Red, &triple.Green, &triple.Blue};
    std::array<cmsToneCurve *, 3> curves{};
    for (int c = 0; c < 3; ++c) {
        *colorants[c] = {primaries[size_t(c)].x, primaries[size_t(c)].y, 1.0};
        curves[size_t(c)] = cmsBuildGamma(nullptr, gammas[size_t(c)]);
    }
    QByteArray bytes;
    if (curves[0] && curves[1] && curves[2]) {
        if (cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &triple, curves.data())) {
            // The first save, without a buffer, only reports the size; the second fills the array.
            cmsUInt32Number size = 0;
            if (cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
                bytes.resize(qsizetype(size));
                if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
                    bytes.clear();
            }
            cmsCloseProfile(profile);
        }
    }
    // The curves remain ours after the profile is built, so they are freed on success and failure
    // alike.
    for (cmsToneCurve *curve : curves)
        if (curve)
            cmsFreeToneCurve(curve);
    return bytes;
}

QByteArray bmpColourProfile(const BmpHeader &header, SafeFile &file)
{
    if (!header.hasColourSpace)
        return {};
    if (header.colourSpace == BmpHeader::CalibratedRgb)
        return calibratedRgbProfile(header);
    // Subtracting the length from the file size makes the limit negative for a profile longer than
    // the file, so every offset is then refused.
    if (header.colourSpace != BmpHeader::EmbeddedProfile || header.profileBytes <= 0 ||
        header.profileBytes > MaxIccProfileBytes ||
        header.profileOffset > file.size() - header.profileBytes)
        return {};
    QByteArray profile(qsizetype(header.profileBytes), Qt::Uninitialized);
    if (!file.readAt(header.profileOffset, profile.data(), profile.size()))
        return {};
    return profile;
}

qint64 bmpColourMemory(const BmpHeader &header)
{
    qint64 profile = 0;
    // An embedded size is capped, not checked against the file, so this is an upper bound. A
    // calibrated profile is built just to be measured.
    if (header.hasColourSpace && header.colourSpace == BmpHeader::EmbeddedProfile)
        profile = std::min(header.profileBytes, MaxIccProfileBytes);
    else
        profile = calibratedRgbProfile(header).size();
    return profile > 0 ? profile + plannedColourMemory(profile) : 0;
}

} // namespace vuk
