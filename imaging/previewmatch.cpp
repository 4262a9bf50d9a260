/*
 * Decides whether a preview belongs to a photo by shrinking the same top share of both to small
 * colour grids and averaging the channel differences. previewBandRows tells a caller how many
 * photo rows to decode, and matchPreview turns the rows it gets back into the matching preview
 * rows. The photo's part is first tested for detail on a finer grid, and only then compared.
 */
#include "imaging/previewmatch.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vuk {

namespace {

constexpr int CompareColumns = 20;
constexpr int DetailColumns = 40;
constexpr double MaxDifference = 4.0;
constexpr double MinDetail = 1.5;

// `image` averaged into `columns` × `rows` cells.
QImage cells(const QImage &image, int columns, int rows)
{
    // RGB32 gives four bytes per pixel, which the QRgb casts of the scan lines below rely on.
    return image.convertToFormat(QImage::Format_RGB32)
        .scaled(columns, rows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// At least one row, so that no grid is empty and no mean divides by zero. A 160 × 8 band at 20
// columns gives 20 * 8 / 160 = 1 row.
int rowsFor(int columns, int width, int height)
{
    return std::max(1, int(std::lround(double(columns) * height / std::max(width, 1))));
}

int channelDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// Mean difference per channel between two grids of one size.
double meanDifference(const QImage &a, const QImage &b)
{
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            sum += channelDistance(p[x], q[x]);
    }
    return double(sum) / (3.0 * a.width() * a.height());
}

// Mean difference per channel between cells side by side.
double detail(const QImage &grid)
{
    qint64 sum = 0;
    for (int y = 0; y < grid.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(grid.constScanLine(y));
        for (int x = 0; x + 1 < grid.width(); ++x)
            sum += channelDistance(p[x], p[x + 1]);
    }
    return double(sum) / (3.0 * (grid.width() - 1) * grid.height());
}

} // namespace

int previewBandRows(int previewHeight, int photoHeight)
{
    const int band =
        std::max(1, (previewHeight * PreviewBandNumerator + PreviewBandDenominator / 2) /
                        PreviewBandDenominator);
    // For a preview of 120 rows the band is (120 + 7) / 15 = 8 rows; a photo of 3000 rows then
    // needs 8 * 3000 / 120 = 200.
    return std::clamp(int(std::lround(double(band) * photoHeight / std::max(previewHeight, 1))), 1,
                      std::max(photoHeight, 1));
}

PreviewMatch matchPreview(const QImage &photoTop, int photoHeight, const QImage &preview)
{
    if (photoTop.isNull() || preview.isNull() || photoHeight <= 0)
        return PreviewMatch::TooPlain;
    // The preview's rows that show what the photo's rows show.
    const int previewRows =
        std::clamp(int(std::lround(double(photoTop.height()) * preview.height() / photoHeight)), 1,
                   preview.height());
    const QImage previewTop = preview.copy(0, 0, preview.width(), previewRows);
    // Both grids take their rows from the preview's proportions, so they match in size, as
    // meanDifference requires.
    const int rows = rowsFor(CompareColumns, preview.width(), previewRows);
    if (detail(cells(photoTop, DetailColumns,
                     rowsFor(DetailColumns, preview.width(), previewRows))) < MinDetail)
        return PreviewMatch::TooPlain;
    return meanDifference(cells(photoTop, CompareColumns, rows),
                          cells(previewTop, CompareColumns, rows)) <= MaxDifference
               ? PreviewMatch::Agrees
               : PreviewMatch::Differs;
}

} // namespace vuk
