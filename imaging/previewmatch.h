#pragma once

#include <QImage>

namespace vuk {

// Whether an EXIF preview still shows its photo. Editors that turn, mirror, invert or crop
// a photo and copy its EXIF block unchanged leave the old preview behind, and its proportions
// alone cannot tell. So a preview stands for its photo only when a part of the photo's own
// picture, decoded cheaply, agrees with the same part of the preview.
//
// Both are reduced to a grid of 20 cells across (8 × 8 pixels of a 160 × 120 preview) and
// compared cell by cell: measured on photos and on copies edited as above, previews of the
// picture (made with several filters, at quality 50 to 85, sharpened) differ by at most 3.2
// levels (mean, per channel), edited copies by 4.2 or more. The photo's part must also hold
// detail (a mean of 1.5 levels between neighbouring cells of a grid twice as fine): a plain
// sky looks the same mirrored or cropped, and then only the photo itself can tell.
enum class PreviewMatch
{
    Agrees,
    Differs,
    TooPlain, // the compared part holds too little to decide
};

// The share of the picture, from its top, that a sequential JPEG decodes for the check: its
// rows come in order, so the top is the part that can be had without the rest.
inline constexpr int PreviewBandNumerator = 1;
inline constexpr int PreviewBandDenominator = 15;

// How many of `photoHeight` rows (the picture's, at the scale it is decoded at) the check
// needs beside a preview of `previewHeight` rows: those that the preview's top band shows.
int previewBandRows(int previewHeight, int photoHeight);

// Compares `photoTop`, the top rows of a picture `photoHeight` rows high (the whole picture
// when they are all there), with the same share of `preview`. Both are as stored, neither
// turned; any size and format. Thread-safe.
PreviewMatch matchPreview(const QImage &photoTop, int photoHeight, const QImage &preview);

} // namespace vuk
