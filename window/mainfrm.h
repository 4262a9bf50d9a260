#pragma once

#include "core/sengen.h"

#include <QImage>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QStatusBar;
class QToolBar;

namespace vuk {

class DialogHost;
class FirstExpose;
class ThumbBox;
class ThumbnailSheet;
struct CellParts;
struct ContentGeometry;

// The main window: menu bar, toolbar, status bar, the cell area `MainPic` with its ten
// cells, and the scroll bar `Scr`. The client area below the menu bar holds everything
// else; the toolbar and the status bar are docked at its top and bottom edges and lie over
// `MainPic`, which starts at the client area's top-left corner.
//
// Cell n is element n of the arrays `Pic` (its frame), `img` (its thumbnail box), `Lab_Nam`
// and `Lab_Siz` (its captions); each element's objectName is the array's name and its
// property "index" holds n. Element 0 exists from construction; the start-up (`InitMain`)
// attaches it and creates elements 1 to 9. Other code works the cells through the cell
// interface below, not through the controls.
//
// The album's thumbnail sheet `SPic` stays beside the window, owned by the program: the
// window only blanks it on New.
//
// Constructing the window is its Load: it reads the screen's colour depth into `ColorBits`.
class MainFrm : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int CellCount = 10;
    // The scroll bar's width as designed, before the start-up narrows it to 15.
    static constexpr int ScrDesignWidth = 17;
    // The scroll bar moves 160 a row of five images and two rows a page; 2880 shows rows 18
    // and 19.
    static constexpr int ScrRowStep = 160;
    static constexpr int ScrPageStep = 2 * ScrRowStep;
    static constexpr int ScrMaximum = 2880;

    MainFrm(Sengen &sengen, ThumbnailSheet &sheet, QWidget *parent = nullptr);
    ~MainFrm() override;

    // Cells that exist so far: 1 after construction, 10 after the start-up.
    int cellCount() const { return m_cellCount; }
    // Shows cell n with `picture` drawn over its thumbnail box from the top-left corner and
    // its two captions; the frame, box and captions become visible in this order. The
    // picture is copied as it is, alpha included, into the box's opaque picture: it is
    // meant for the sheet's blocks, which are opaque. A picture with transparent parts (the
    // import's thumbnail of an image that is not square) would show black there; it is set
    // whole with setCellPicture instead, and the box's cyan shows through.
    void showCell(int n, const QImage &picture, const QString &name, const QString &size);
    // Shows or hides cell n's frame, thumbnail box, name and size caption, in this order.
    void setCellVisible(int n, bool visible);
    // Hides cell n's frame alone, its controls keeping their own state; nothing for a cell
    // that does not exist yet.
    void hideCellFrame(int n);
    // The picture of cell n's thumbnail box, replaced whole by setCellPicture.
    QImage cellPicture(int n) const;
    void setCellPicture(int n, const QImage &picture);
    QString cellName(int n) const;
    QString cellSize(int n) const;
    void setCellCaptions(int n, const QString &name, const QString &size);
    // Paints cell n now, without waiting for the event loop.
    void redrawCell(int n);
    // Whether cell n's frame is shown (whatever the window's own state).
    bool cellShown(int n) const;
    // The cell whose frame, thumbnail box or caption `control` is; -1 for any other.
    int cellOf(const QObject *control) const;
    // The cell that holds the window's keyboard focus, -1 when none does; focusCell gives
    // it to cell n.
    int focusedCell() const;
    void focusCell(int n);
    // Events of the cells' frames (and, propagated, of their controls) go to `filter`
    // first; for the cells that exist.
    void installCellFilter(QObject *filter);

    // Cell n's frame in `MainPic`; the start-up places the frames and lays out their parts.
    QRect cellFrame(int n) const;
    void moveCell(int n, const QPoint &topLeft);
    void setCellGeometry(int n, const QRect &frame, const CellParts &parts);

    // The scroll bar's value, kept within 0 to ScrMaximum; scrollValueChanged follows every
    // change, the user's and the program's.
    int scrollValue() const;
    void setScrollValue(int value);
    // Wheel events over `MainPic` and `Scr` go to `filter` first.
    void installWheelFilter(QObject *filter);

    // The toolbar's height H, which the layout counts from.
    int toolbarHeight() const;
    // `MainPic`'s border on each side.
    int cellAreaBorder() const;
    // Places `MainPic` and `Scr` in the client area.
    void setContentGeometry(const ContentGeometry &content);
    // The album layout of an import or an open: the window 640 x 480 (`TwipsX` x 640 by
    // `TwipsY` x 480 twips) at the screen's top-left corner, `Scr` along the right edge
    // between toolbar and status bar, `MainPic` against it.
    void applyAlbumLayout();

    // The client area: everything below the menu bar.
    QSize innerSize() const;
    // Places the window so that its outer rectangle (frame included, where the window
    // system reports one) is `outer`, in pixels.
    void applyOuterGeometry(const QRect &outer);
    // A window manager frames the window only after it has been shown: at the window's
    // first expose, when the frame is known, the outer rectangle is asked for once more
    // and `relayout` lays the client area out again. Nothing when the album layout has
    // come first.
    void reapplyOuterGeometryWhenFramed(const QRect &outer, std::function<void()> relayout);

    // The lasting text of the status bar.
    void setStatusText(const QString &text);
    QString statusText() const;
    // Puts `widget` (a progress bar) at the status bar's right end, until it is deleted.
    void addStatusWidget(QWidget *widget);

    // The file dialog that Open, Save and folder search drive; none by default.
    void setDialogHost(DialogHost *host) { m_dialogHost = host; }
    // While a job of the dialog runs, New, Open, Save and folder search are refused.
    void setJobRunning(bool running);
    bool jobRunning() const { return m_jobRunning; }
    // True once Exit or the close box has ended the program: a job that yields to the
    // event loop stops at once when it sees this.
    bool exitRequested() const { return m_exitRequested; }

    QAction *menuAction(const char *name) const;

    // Cell creation of the start-up: element 0 goes into `MainPic`; a new element starts
    // as a copy of element 0, hidden, and is put into `MainPic` (frame) and its frame.
    void attachFirstCell();
    void createCell();

    // The controls, read-only, for inspection.
    const QWidget *clientArea() const { return m_client; }
    const QWidget *MainPic() const { return m_mainPic; }
    const QScrollBar *Scr() const { return m_scr; }
    const QToolBar *Toolbar1() const { return m_toolbar; }
    const QStatusBar *StBar() const { return m_stBar; }
    const QWidget *Pic(int n) const { return m_pic.at(n); }
    const ThumbBox *img(int n) const { return m_img.at(n); }
    const QLabel *Lab_Nam(int n) const { return m_labNam.at(n); }
    const QLabel *Lab_Siz(int n) const { return m_labSiz.at(n); }

public slots:
    void mnuNew_Click();
    void mnuOpn_Click();
    void mnuSave_Click();
    void mnuEnd_Click();
    void mnuDirSel_Click();
    // Routes a toolbar button by its key; an unknown key does nothing.
    void Toolbar1_ButtonClick(const QString &key);

signals:
    // Cell n's image is to be opened: its thumbnail box was double-clicked, or Enter was
    // pressed while the cell had the keyboard focus.
    void cellOpened(int n);
    // The lasting status text was set (also to the text it already had).
    void statusTextSet(const QString &text);
    void scrollValueChanged(int value);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createMenus();
    void createToolbar();
    void createControls();
    void createFirstCell();
    void connectCell(int n);
    // Cell n's frame, thumbnail box, name and size caption.
    std::array<QWidget *, 4> cellControls(int n) const;
    void dockBars();
    void openDialog(DialogMode mode);
    void updateActions();

    Sengen &m_sengen;
    ThumbnailSheet &m_sheet;
    DialogHost *m_dialogHost = nullptr;
    bool m_jobRunning = false;
    bool m_exitRequested = false;
    // The outer rectangle asked for once more at the first expose, until then.
    QPointer<FirstExpose> m_whenFramed;

    QWidget *m_client = nullptr;
    QWidget *m_mainPic = nullptr;
    QScrollBar *m_scr = nullptr;
    QToolBar *m_toolbar = nullptr;
    QStatusBar *m_stBar = nullptr;
    QLabel *m_statusLabel = nullptr;
    QList<QAction *> m_jobCommands;

    int m_cellCount = 0;
    std::array<QWidget *, CellCount> m_pic{};
    std::array<ThumbBox *, CellCount> m_img{};
    std::array<QLabel *, CellCount> m_labNam{};
    std::array<QLabel *, CellCount> m_labSiz{};
};

} // namespace vuk
