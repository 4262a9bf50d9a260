#pragma once

#include <QObject>

namespace vuk {

class AlbumView;
class CellGrid;
class MainFrm;
struct Sengen;

// The arrow keys move the keyboard focus between the shown cells, in album order: Left and
// Right to the image before and after, Up and Down to the image a row above and below.
// When that image is not shown the scroll bar moves by a row, as the wheel does, and the
// focus goes to the cell that then shows it; past the album's first and last image nothing
// happens. An arrow key while no cell has the focus gives it to the first shown cell.
// The album view's cell map says which cell shows what. GUI thread only.
class CellFocus : public QObject
{
    Q_OBJECT

public:
    CellFocus(const Sengen &sengen, MainFrm &frm, const AlbumView &view);

    // Moves the focus from cell n by `delta` album images (±1, ±5); false when it stays.
    bool move(int n, int delta);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int cellShowing(int index) const;

    const Sengen &m_sengen;
    MainFrm &m_frm;
    CellGrid &m_cells;
    const AlbumView &m_view;
};

} // namespace vuk
