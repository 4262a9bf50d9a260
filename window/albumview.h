#pragma once

#include "window/imagelocator.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <optional>

class QImage;
class QString;

namespace vuk {

class CellGrid;
class MainFrm;
class ThumbnailSheet;
struct AlbumRec;
struct Sengen;

// The size caption of a cell: each number after one blank, joined by " ×" when the import
// writes it and by " x" when the redisplay or the open does (" 640 × 480", " 640 x 480").
enum class SizeMark
{
    Times,
    LetterX
};
QString sizeCaption(int width, int height, SizeMark mark);

// The tooltip of a cell that shows album image i: the file's full name, its pixel size and
// its folder, one a line. The folder is where the file is now when `found` knows it (beside
// the record, say, where the recorded folder no longer holds it), the recorded one with
// "（見つかりません）" when the file is nowhere, the recorded one alone when that is not known.
QString cellToolTip(const AlbumRec &album, int i, const std::optional<FoundImage> &found = {});

// What the ten cells show and how the scroll bar moves through the album: the band shift
// of the import, `Scr_Change` and `RedrawCells`, which draws the cells from the sheet `SPic`
// and the record. Keeps, for every cell, the album image it
// shows, so that a cell always maps to that image (a double-click opens what it shows,
// also while the first import of a run shifts rows without redrawing), and resting the
// pointer on a cell shows cellToolTip() of that image, found where it is now.
// GUI thread only.
class AlbumView : public QObject
{
    Q_OBJECT

public:
    // Sentinel of a cell that shows no album image.
    static constexpr int16_t NoImage = -1;

    AlbumView(Sengen &sengen, MainFrm &frm, const ThumbnailSheet &SPic);

    // The lower row moves into the upper row, whose visibility is left alone; the lower
    // row is hidden and keeps its pictures and captions until the import overwrites them.
    void ShiftBand();
    // Runs whenever the scroll value changes; redraws only once an album has been shown.
    void Scr_Change();
    // Redraws all ten cells for `TopRow` from the sheet and the record.
    void RedrawCells();
    // The cells of an album just opened: cell k shows album image k, for k below
    // `ImgCount`, with " x" size captions, and the other cells are hidden, whatever
    // `TopRow` and `AlbumShown` are.
    void showOpenedAlbum();

    // Cell n shows album image `index` as the import placed it: its thumbnail, over the
    // box's cyan where it is smaller than the box, and its captions with " ×". It becomes
    // visible only then, so that it never shows another image's captions.
    void showImported(int n, int16_t index, const QImage &thumbnail);

    // The album image that cell n shows, or NoImage.
    int16_t albumIndexOfCell(int n) const { return m_cellImage.at(n); }
    // Where album image i is now (ImageLocator); nothing when that is not known in time.
    std::optional<FoundImage> locateImage(int16_t i);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Cell n shows album image i, from its slot of the sheet; it is hidden when `shown` is
    // false.
    void drawCell(int n, int i, bool shown);

    Sengen &m_sengen;
    MainFrm &m_frm;
    CellGrid &m_cells;
    const ThumbnailSheet &m_sheet;
    std::array<int16_t, 10> m_cellImage;
    ImageLocator m_locator;
};

} // namespace vuk
