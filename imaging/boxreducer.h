#pragma once

#include <QImage>
#include <QRgb>

#include <vector>

namespace vuk {

// Shrinks an image by a whole factor while its rows arrive one at a time, in either
// order: each output pixel is the mean of a factor x factor block (smaller at the right
// and bottom edges). Holds one output row of sums, so memory does not grow with the
// source.
class BoxReducer
{
public:
    BoxReducer(int width, int height, int factor);

    // Rows must come in a monotonic order (top-down or bottom-up), each exactly once.
    void addRow(int y, const QRgb *pixels);
    // A row of `width` pixels of one colour, summed without reading a pixel each.
    void addUniformRow(int y, QRgb colour);
    // The reduced image, Format_RGB32; null if allocation failed.
    QImage finish();

    QSize outputSize() const { return m_image.size(); }

private:
    // Moves to the output row that source row `y` falls into, flushing the one before.
    void startRow(int y);
    void flush();

    int m_width;
    int m_factor;
    int m_currentRow = -1; // output row being summed
    int m_rowsSummed = 0;
    std::vector<uint64_t> m_sums; // r, g, b per output column
    QImage m_image;
};

} // namespace vuk
