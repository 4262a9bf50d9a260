#pragma once

#include <QByteArray>
#include <QImage>
#include <QRgb>

#include <memory>

namespace vuk {

// How the decoded pixels that a conversion reads are laid out, four bytes a pixel.
enum class ColourInput
{
    Rgb,          // Format_RGB32
    Grey,         // Format_RGB32 whose three channels are equal
    InvertedCmyk, // the four stored inks of an Adobe CMYK or YCCK JPEG, 255 for no ink
};

// A conversion of decoded pixels, in place, from the colour space that an embedded ICC
// profile describes into sRGB or the screen's own colour space, with Little CMS: perceptual
// intent, 8 bits a channel. Everything a profile says is outside input: a profile that
// Little CMS cannot read or of another colour space than the pixels counts as sRGB (an
// inverted CMYK's as none: its inks are then shown as they say), and a conversion that
// would need more memory than plannedColourMemory() allows is not made. One thread at a
// time.
class ColourTransform
{
public:
    // Converts nothing but what the layout needs: inverted CMYK by its inks alone.
    explicit ColourTransform(ColourInput input = ColourInput::Rgb);
    ~ColourTransform();
    ColourTransform(ColourTransform &&) noexcept;
    ColourTransform &operator=(ColourTransform &&) noexcept;

    // From `source` (an ICC profile; empty for sRGB) into `target` (the screen's profile;
    // empty for sRGB), for pixels laid out as `input`. Converts nothing where nothing
    // needs converting: both sRGB, or a profile that is sRGB in all but its name.
    static ColourTransform make(const QByteArray &source, ColourInput input,
                                const QByteArray &target = {});

    // Converts the picture in place into Format_RGB32 pixels; an inverted CMYK without a
    // usable profile by its inks alone.
    void apply(QImage &image) const;
    // The same for one row of `width` pixels.
    void applyRow(uchar *row, int width) const;

private:
    struct State;
    ColourInput m_input = ColourInput::Rgb;
    std::unique_ptr<State> m_state;
};

// What a conversion from a profile of `profileBytes` may allocate at most, the profile's
// own copy included.
qint64 plannedColourMemory(qint64 profileBytes);

} // namespace vuk
