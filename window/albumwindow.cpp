/*
 * Builds the window first, because the view, scrolling, focus and drag objects are all made from
 * it or its cells.
 */
#include "window/albumwindow.h"

#include "window/albumview.h"
#include "window/celldrag.h"
#include "window/cellfocus.h"
#include "window/cellscrolling.h"
#include "window/mainbas.h"
#include "window/mainfrm.h"

namespace vuk {

AlbumWindow::AlbumWindow(Sengen &sengen, ThumbnailSheet &sheet)
    : m_frm(InitMain(sengen, sheet)), m_view(std::make_unique<AlbumView>(sengen, *m_frm, sheet)),
      m_scrolling(std::make_unique<CellScrolling>(*m_frm)),
      m_focus(std::make_unique<CellFocus>(sengen, *m_frm, *m_view)),
      m_drag(std::make_unique<CellDrag>(m_frm->cells(), *m_view))
{
}

// Members are destroyed in reverse order, so the scrolling and focus objects, also the window's
// QObject children, go before the window deletes its children.
AlbumWindow::~AlbumWindow() = default;

} // namespace vuk
