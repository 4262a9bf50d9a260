#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

namespace vuk {

// The album's picture store: one 400 x 1600 bitmap of 5 x 20 slots of 80 x 80, album
// image i in the slot at (80 * (i mod 5), 80 * (i div 5)). A blank sheet is uniform in
// the background colour; a thumbnail smaller than its slot sits at the slot's top-left
// and the rest of the slot keeps the background.
class ThumbnailSheet
{
public:
    static constexpr int Width = 400;
    static constexpr int Height = 1600;
    static constexpr int SlotSize = 80;
    static constexpr int Columns = 5;
    static constexpr int Rows = 20;

    static QPoint slotOrigin(int index);
    static QColor background();

    ThumbnailSheet();

    void clear();
    // Copies the thumbnail of album image `index` into its slot, from the thumbnail's
    // top-left corner; where it does not reach, the background shows.
    void putThumbnail(int index, const QImage &thumbnail);
    // The 80 x 80 slot of album image `index`.
    QImage slot(int index) const;

    const QImage &image() const { return m_image; }
    // Takes a whole sheet (an opened album's); false when it is not 400 x 1600.
    bool setImage(const QImage &image);

private:
    QImage m_image;
};

} // namespace vuk
