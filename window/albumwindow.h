#pragma once

#include <memory>

namespace vuk {

class AlbumView;
class CellDrag;
class CellFocus;
class CellScrolling;
class MainFrm;
class ThumbnailSheet;
struct Sengen;

// The main window as the program runs it, in one piece: the window after its start-up
// (InitMain), the album view that fills its cells from `sheet` and the record, scrolling by
// the wheel and the keys, the cells' keyboard focus, and thumbnails dragged out of cells. The
// program makes one, and so do the tests of what the window shows; the shared state and the sheet
// stay the caller's. GUI thread only.
class AlbumWindow
{
public:
    AlbumWindow(Sengen &sengen, ThumbnailSheet &sheet);
    ~AlbumWindow();
    AlbumWindow(const AlbumWindow &) = delete;
    AlbumWindow &operator=(const AlbumWindow &) = delete;

    MainFrm &frm() const { return *m_frm; }
    AlbumView &view() const { return *m_view; }
    CellDrag &drag() const { return *m_drag; }

private:
    std::unique_ptr<MainFrm> m_frm;
    std::unique_ptr<AlbumView> m_view;
    std::unique_ptr<CellScrolling> m_scrolling;
    std::unique_ptr<CellFocus> m_focus;
    std::unique_ptr<CellDrag> m_drag;
};

} // namespace vuk
