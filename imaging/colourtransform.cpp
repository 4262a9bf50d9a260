#include "imaging/colourtransform.h"

#include <lcms2.h>
#include <lcms2_plugin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vuk {

namespace {

// Little CMS allocates through the context's memory handler, which holds it to a budget:
// a profile that would take more fails to open or convert, and is ignored.
struct Budget
{
    qint64 left = 0;
};

// Each block carries its size before it, so that a free can give it back to the budget.
constexpr size_t BlockHeader = 16;

Budget *budgetOf(cmsContext context)
{
    return static_cast<Budget *>(cmsGetContextUserData(context));
}

void *budgetMalloc(cmsContext context, cmsUInt32Number size)
{
    Budget *budget = budgetOf(context);
    if (budget && qint64(size) > budget->left)
        return nullptr;
    auto *block = static_cast<unsigned char *>(std::malloc(BlockHeader + size));
    if (!block)
        return nullptr;
    std::memcpy(block, &size, sizeof size);
    if (budget)
        budget->left -= size;
    return block + BlockHeader;
}

void budgetFree(cmsContext context, void *pointer)
{
    if (!pointer)
        return;
    auto *block = static_cast<unsigned char *>(pointer) - BlockHeader;
    cmsUInt32Number size = 0;
    std::memcpy(&size, block, sizeof size);
    if (Budget *budget = budgetOf(context))
        budget->left += size;
    std::free(block);
}

void *budgetRealloc(cmsContext context, void *pointer, cmsUInt32Number size)
{
    void *grown = budgetMalloc(context, size);
    if (!grown || !pointer)
        return grown;
    cmsUInt32Number old = 0;
    std::memcpy(&old, static_cast<unsigned char *>(pointer) - BlockHeader, sizeof old);
    std::memcpy(grown, pointer, std::min(old, size));
    budgetFree(context, pointer);
    return grown;
}

cmsPluginMemHandler budgetPlugin()
{
    cmsPluginMemHandler plugin{};
    plugin.base.Magic = cmsPluginMagicNumber;
    plugin.base.ExpectedVersion = 2000;
    plugin.base.Type = cmsPluginMemHandlerSig;
    plugin.MallocPtr = budgetMalloc;
    plugin.FreePtr = budgetFree;
    plugin.ReallocPtr = budgetRealloc;
    return plugin;
}

void quiet(cmsContext, cmsUInt32Number, const char *) {}

// Pixel layouts of Format_RGB32 as Little CMS names them.
constexpr cmsUInt32Number Rgb32 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TYPE_BGRA_8 : TYPE_ARGB_8;
// Grey is each pixel's blue byte, the first in memory on a little-endian machine.
constexpr cmsUInt32Number Grey32 = COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) |
                                   EXTRA_SH(3) |
                                   (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 0 : SWAPFIRST_SH(1));

cmsColorSpaceSignature spaceOf(ColourInput input)
{
    switch (input) {
    case ColourInput::Grey:
        return cmsSigGrayData;
    case ColourInput::InvertedCmyk:
        return cmsSigCmykData;
    default:
        return cmsSigRgbData;
    }
}

cmsUInt32Number formatOf(ColourInput input)
{
    switch (input) {
    case ColourInput::Grey:
        return Grey32;
    case ColourInput::InvertedCmyk:
        return TYPE_CMYK_8_REV;
    default:
        return Rgb32;
    }
}

// Whether `profile` is an RGB profile of sRGB's primaries and tone curves, whatever it is
// named: most cameras and phones embed one, and converting it would only cost time and
// rounding.
bool isSrgb(cmsContext context, cmsHPROFILE profile)
{
    if (cmsGetColorSpace(profile) != cmsSigRgbData || !cmsIsMatrixShaper(profile))
        return false;
    cmsHPROFILE srgb = cmsCreate_sRGBProfileTHR(context);
    if (!srgb)
        return false;
    bool same = true;
    const std::array<cmsTagSignature, 3> colorants = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                                      cmsSigBlueColorantTag};
    const std::array<cmsTagSignature, 3> curves = {cmsSigRedTRCTag, cmsSigGreenTRCTag,
                                                   cmsSigBlueTRCTag};
    for (int c = 0; c < 3 && same; ++c) {
        const auto *a = static_cast<const cmsCIEXYZ *>(cmsReadTag(profile, colorants[size_t(c)]));
        const auto *b = static_cast<const cmsCIEXYZ *>(cmsReadTag(srgb, colorants[size_t(c)]));
        const auto *ta = static_cast<const cmsToneCurve *>(cmsReadTag(profile, curves[size_t(c)]));
        const auto *tb = static_cast<const cmsToneCurve *>(cmsReadTag(srgb, curves[size_t(c)]));
        if (!a || !b || !ta || !tb) {
            same = false;
            break;
        }
        same = std::abs(a->X - b->X) < 0.002 && std::abs(a->Y - b->Y) < 0.002 &&
               std::abs(a->Z - b->Z) < 0.002;
        for (int i = 0; i <= 32 && same; ++i) {
            const float v = float(i) / 32;
            same = std::abs(cmsEvalToneCurveFloat(ta, v) - cmsEvalToneCurveFloat(tb, v)) < 0.001f;
        }
    }
    cmsCloseProfile(srgb);
    return same;
}

// Inverted inks without a profile: red = (1 - cyan)(1 - black), and so on.
void inksToRgb(uchar *row, int width)
{
    auto *out = reinterpret_cast<QRgb *>(row);
    for (int x = 0; x < width; ++x) {
        const uchar *p = row + 4 * x;
        const int k = p[3];
        out[x] = qRgb((p[0] * k + 127) / 255, (p[1] * k + 127) / 255, (p[2] * k + 127) / 255);
    }
}

} // namespace

struct ColourTransform::State
{
    Budget budget;
    cmsContext context = nullptr;
    cmsHTRANSFORM transform = nullptr;

    ~State()
    {
        if (transform)
            cmsDeleteTransform(transform);
        if (context)
            cmsDeleteContext(context);
    }
};

ColourTransform::ColourTransform(ColourInput input) : m_input(input) {}
ColourTransform::~ColourTransform() = default;
ColourTransform::ColourTransform(ColourTransform &&) noexcept = default;
ColourTransform &ColourTransform::operator=(ColourTransform &&) noexcept = default;

qint64 plannedColourMemory(qint64 profileBytes)
{
    // Its copy of the profile, the tags it expands, and the tables of the conversion (a
    // CMYK one samples 17^4 points of three 16-bit channels).
    return 4 * profileBytes + (qint64(8) << 20);
}

ColourTransform ColourTransform::make(const QByteArray &source, ColourInput input,
                                      const QByteArray &target)
{
    ColourTransform made(input);
    if (source.isEmpty() && target.isEmpty())
        return made;
    auto state = std::make_unique<State>();
    state->budget.left = plannedColourMemory(source.size() + target.size());
    cmsPluginMemHandler plugin = budgetPlugin();
    state->context = cmsCreateContext(&plugin, &state->budget);
    if (!state->context)
        return made;
    cmsSetLogErrorHandlerTHR(state->context, quiet);

    // Each profile that cannot be used counts as sRGB: a broken screen profile leaves the
    // picture's own conversion, a broken picture profile the screen's.
    const auto open = [&](const QByteArray &icc, cmsColorSpaceSignature space) -> cmsHPROFILE {
        if (icc.isEmpty())
            return nullptr;
        cmsHPROFILE profile =
            cmsOpenProfileFromMemTHR(state->context, icc.constData(), cmsUInt32Number(icc.size()));
        if (profile && cmsGetColorSpace(profile) != space) {
            cmsCloseProfile(profile);
            profile = nullptr;
        }
        return profile;
    };
    cmsHPROFILE from = open(source, spaceOf(input));
    cmsUInt32Number fromFormat = formatOf(input);
    if (!from && input != ColourInput::InvertedCmyk) {
        // Grey pixels without a profile of their own are sRGB's greys.
        from = cmsCreate_sRGBProfileTHR(state->context);
        fromFormat = Rgb32;
    }
    cmsHPROFILE to = open(target, cmsSigRgbData);
    if (!to)
        to = cmsCreate_sRGBProfileTHR(state->context);
    if (from && to && !(isSrgb(state->context, from) && isSrgb(state->context, to)))
        state->transform = cmsCreateTransformTHR(state->context, from, fromFormat, to, Rgb32,
                                                 INTENT_PERCEPTUAL, 0);
    if (from)
        cmsCloseProfile(from);
    if (to)
        cmsCloseProfile(to);
    if (state->transform)
        made.m_state = std::move(state);
    return made;
}

void ColourTransform::applyRow(uchar *row, int width) const
{
    if (!m_state) {
        if (m_input == ColourInput::InvertedCmyk)
            inksToRgb(row, width);
        return;
    }
    cmsDoTransform(m_state->transform, row, row, cmsUInt32Number(width));
    // The converted pixels keep the byte that the inks' black held: Format_RGB32 wants 0xFF.
    if (m_input == ColourInput::InvertedCmyk) {
        auto *pixels = reinterpret_cast<QRgb *>(row);
        for (int x = 0; x < width; ++x)
            pixels[x] |= 0xFF000000u;
    }
}

void ColourTransform::apply(QImage &image) const
{
    if (!m_state && m_input != ColourInput::InvertedCmyk)
        return;
    for (int y = 0; y < image.height(); ++y)
        applyRow(image.scanLine(y), image.width());
}

} // namespace vuk
