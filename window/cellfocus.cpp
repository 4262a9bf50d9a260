/*
 * Turns arrow key presses into focus moves. One event filter sits on the cells' frames and on the
 * window: a key at a cell goes to move, which finds the cell showing the target image and scrolls
 * a row if there is none, while a key at the window picks a starting cell.
 */
#include "window/cellfocus.h"

#include "core/sengen.h"
#include "window/albumview.h"
#include "window/cellgrid.h"
#include "window/mainfrm.h"
#include "window/mainlayout.h"

#include <QKeyEvent>

namespace vuk {

namespace {

// The album images an arrow key moves by; 0 for any other key.
int arrowDelta(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return -1;
    case Qt::Key_Right:
        return 1;
    case Qt::Key_Up:
        return -CellsPerRow;
    case Qt::Key_Down:
        return CellsPerRow;
    default:
        return 0;
    }
}

} // namespace

CellFocus::CellFocus(const Sengen &sengen, MainFrm &frm, const AlbumView &view)
    : QObject(&frm), m_sengen(sengen), m_frm(frm), m_cells(frm.cells()), m_view(view)
{
    m_cells.installFilter(this);
    // Keys reach the window itself while no control has the focus.
    frm.installEventFilter(this);
}

int CellFocus::cellShowing(int index) const
{
    for (int n = 0; n < m_cells.count(); ++n)
        if (m_cells.isShown(n) && m_view.albumIndexOfCell(n) == index)
            return n;
    return -1;
}

bool CellFocus::move(int n, int delta)
{
    const int from = m_view.albumIndexOfCell(n);
    const int to = from + delta;
    // In an album of 12 images, Down from image 10 asks for 15, past the last index 11, so the
    // focus stays.
    if (from == AlbumView::NoImage || to < 0 || to >= m_sengen.Album.ImgCount)
        return false;
    int cell = cellShowing(to);
    if (cell < 0) {
        const int row = to < from ? -MainFrm::ScrRowStep : MainFrm::ScrRowStep;
        m_frm.setScrollValue(m_frm.scrollValue() + row);
        // This second lookup needs the view's cell map to be current as soon as setScrollValue
        // returns.
        cell = cellShowing(to);
    }
    if (cell < 0)
        return false;
    m_cells.focusCell(cell);
    return true;
}

bool CellFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const int delta = arrowDelta(key->key());
    // Arrows on the keypad carry KeypadModifier and count as plain ones; with Shift, Ctrl or Alt
    // the key passes on.
    if (delta == 0 || key->modifiers() & ~Qt::KeypadModifier)
        return QObject::eventFilter(watched, event);
    if (watched == &m_frm) {
        if (m_cells.focusedCell() >= 0)
            return false;
        for (int n = 0; n < m_cells.count(); ++n) {
            if (m_cells.isShown(n) && m_view.albumIndexOfCell(n) != AlbumView::NoImage) {
                m_cells.focusCell(n);
                break;
            }
        }
        return true;
    }
    const int n = m_cells.cellOf(watched);
    if (n < 0)
        return QObject::eventFilter(watched, event);
    // The result is dropped: the key is consumed even at the album's ends, so it does not
    // propagate to the window.
    move(n, delta);
    return true;
}

} // namespace vuk
