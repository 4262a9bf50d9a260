/*
 * Averages source rows into blocks of m_factor x m_factor pixels as they are fed in. Both add
 * methods call startRow(), which writes out the finished output row through flush() when a new one
 * begins, and then add to the shared sums. finish() writes the last output row, so it must follow
 * the last source row.
 */
#include "imaging/boxreducer.h"

#include <algorithm>

namespace vuk {

BoxReducer::BoxReducer(int width, int height, int factor)
    : m_width(width), m_factor(std::max(factor, 1))
{
    // Rounds up so that leftover pixels get a column of their own: width 10 at factor 4 gives 13 /
    // 4 = 3 columns, the last averaging 2 pixels.
    const int w = (width + m_factor - 1) / m_factor;
    const int h = (height + m_factor - 1) / m_factor;
    m_sums.assign(size_t(w) * 3, 0);
    m_image = QImage(w, h, QImage::Format_RGB32);
    m_image.fill(Qt::white);
}

void BoxReducer::startRow(int y)
{
    // Returning to an output row already flushed would overwrite it with the mean of the later
    // rows alone.
    const int outRow = y / m_factor;
    if (outRow != m_currentRow) {
        flush();
        m_currentRow = outRow;
    }
}

void BoxReducer::addRow(int y, const QRgb *pixels)
{
    startRow(y);
    uint64_t *sum = m_sums.data();
    for (int x = 0; x < m_width; x += m_factor, sum += 3) {
        const int end = std::min(x + m_factor, m_width);
        uint32_t r = 0, g = 0, b = 0;
        for (int i = x; i < end; ++i) {
            r += qRed(pixels[i]);
            g += qGreen(pixels[i]);
            b += qBlue(pixels[i]);
        }
        sum[0] += r;
        sum[1] += g;
        sum[2] += b;
    }
    ++m_rowsSummed;
}

void BoxReducer::addUniformRow(int y, QRgb colour)
{
    startRow(y);
    uint64_t *sum = m_sums.data();
    for (int x = 0; x < m_width; x += m_factor, sum += 3) {
        const uint64_t columns = uint64_t(std::min(m_factor, m_width - x));
        sum[0] += columns * uint64_t(qRed(colour));
        sum[1] += columns * uint64_t(qGreen(colour));
        sum[2] += columns * uint64_t(qBlue(colour));
    }
    ++m_rowsSummed;
}

void BoxReducer::flush()
{
    if (m_currentRow < 0 || m_rowsSummed == 0 || m_image.isNull())
        return;
    auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(m_currentRow));
    uint64_t *sum = m_sums.data();
    for (int ox = 0; ox < m_image.width(); ++ox, sum += 3) {
        const int columns = std::min(m_factor, m_width - ox * m_factor);
        // Divides by the pixels really summed and adds half of that to round to nearest: a sum of
        // 10 over 4 pixels gives 12 / 4 = 3.
        const uint64_t n = uint64_t(columns) * m_rowsSummed;
        line[ox] =
            qRgb(int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n), int((sum[2] + n / 2) / n));
        sum[0] = sum[1] = sum[2] = 0;
    }
    m_rowsSummed = 0;
}

QImage BoxReducer::finish()
{
    flush();
    m_currentRow = -1;
    return m_image;
}

} // namespace vuk
