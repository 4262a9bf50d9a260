#pragma once

#include <QImage>
#include <QObject>

#include <array>

class QLabel;
class QWidget;

namespace vuk {

class CellFrame;
class ThumbBox;
struct CellParts;

// The ten cells of the main window, each a frame holding its thumbnail box and its two
// captions, kept in four control arrays: cell n is element n of `Pic` (its frame), `img`
// (its thumbnail box), `Lab_Nam` and `Lab_Siz` (its captions). Each element's objectName is
// its array's name and its property "index" holds n.
//
// Element 0 is made with the grid, hidden, on the window's client area; the start-up moves
// it into the cell area (`attach`) and creates elements 1 to 9 there (`create`), each
// starting as a copy of element 0. The window and the album view work the cells through the
// interface below, not through the controls. GUI thread only.
class CellGrid : public QObject
{
    Q_OBJECT

public:
    static constexpr int CellCount = 10;

    // Element 0 on `client`, the others in the cell area `area`; the grid is a child of
    // `window`.
    CellGrid(QWidget &client, QWidget &area, QObject &window);

    // Cells that exist so far: 1 after construction, 10 after the start-up.
    int count() const { return m_count; }
    // Element 0 goes into the cell area, hidden; a new element starts as a copy of element
    // 0, hidden, in the cell area.
    void attach();
    void create();

    // Shows cell n with `picture` drawn over its thumbnail box from the top-left corner and
    // its two captions; the frame, box and captions become visible in this order. The
    // picture is copied as it is, alpha included, into the box's opaque picture: it is
    // meant for the sheet's slots, which are opaque. A thumbnail smaller than the box is set
    // whole with setPicture instead, and the box's cyan shows beside it.
    void show(int n, const QImage &picture, const QString &name, const QString &size);
    // Shows or hides cell n's frame, thumbnail box, name and size caption, in this order.
    void setVisible(int n, bool visible);
    // Hides cell n's frame alone, its controls keeping their own state; nothing for a cell
    // that does not exist yet.
    void hideFrame(int n);
    // The picture of cell n's thumbnail box, replaced whole by setPicture.
    QImage picture(int n) const;
    void setPicture(int n, const QImage &picture);
    QString nameText(int n) const;
    QString sizeText(int n) const;
    void setCaptions(int n, const QString &name, const QString &size);
    // Paints cell n now, without waiting for the event loop.
    void redraw(int n);
    // Whether cell n's frame is shown (whatever the window's own state).
    bool isShown(int n) const;
    // The cell whose frame, thumbnail box or caption `control` is; -1 for any other.
    int cellOf(const QObject *control) const;
    // The cell that holds the window's keyboard focus, -1 when none does; focusCell gives
    // it to cell n.
    int focusedCell() const;
    void focusCell(int n);
    // What a drag of cell n's thumbnail belongs to: its thumbnail box.
    QObject *dragSource(int n) const;
    // Events of the cells' frames (and, propagated, of their controls) go to `filter`
    // first; for the cells that exist.
    void installFilter(QObject *filter);

    // Cell n's frame in the cell area; the start-up places the frames and lays out their
    // parts.
    QRect frame(int n) const;
    void move(int n, const QPoint &topLeft);
    void setGeometry(int n, const QRect &frame, const CellParts &parts);

    // The controls, read-only, for inspection.
    const QWidget *Pic(int n) const;
    const ThumbBox *img(int n) const { return m_img.at(n); }
    const QLabel *Lab_Nam(int n) const { return m_labNam.at(n); }
    const QLabel *Lab_Siz(int n) const { return m_labSiz.at(n); }

signals:
    // Cell n's image is to be opened: its thumbnail box was double-clicked, or Enter was
    // pressed while the cell had the keyboard focus.
    void cellOpened(int n);
    // Cell n's thumbnail is being dragged away.
    void cellDragged(int n);

private:
    void makeCell(QWidget &parent);
    // Cell n's frame, thumbnail box, name and size caption.
    std::array<QWidget *, 4> controls(int n) const;

    QWidget &m_area;
    int m_count = 0;
    std::array<CellFrame *, CellCount> m_pic{};
    std::array<ThumbBox *, CellCount> m_img{};
    std::array<QLabel *, CellCount> m_labNam{};
    std::array<QLabel *, CellCount> m_labSiz{};
};

} // namespace vuk
