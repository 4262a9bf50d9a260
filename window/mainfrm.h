#pragma once

#include "core/sengen.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QStatusBar;
class QToolBar;

namespace vuk {

class CellGrid;
class DialogHost;
class FirstExpose;
class ThumbnailSheet;
struct ContentGeometry;

// The main window: menu bar, toolbar, status bar, the cell area `MainPic` with its ten
// cells (CellGrid), and the scroll bar `Scr`. The client area below the menu bar holds
// everything else; the toolbar and the status bar are docked at its top and bottom edges and
// lie over `MainPic`, which starts at the client area's top-left corner.
//
// The album's thumbnail sheet `SPic` stays beside the window, owned by the program: the
// window only blanks it on New.
//
// Constructing the window is its Load: it reads the screen's colour depth into `ColorBits`.
class MainFrm : public QMainWindow
{
    Q_OBJECT

public:
    // The scroll bar's width as designed, before the start-up narrows it to 15.
    static constexpr int ScrDesignWidth = 17;
    // The scroll bar moves 160 a row of five images and two rows a page; 2880 shows rows 18
    // and 19.
    static constexpr int ScrRowStep = 160;
    static constexpr int ScrPageStep = 2 * ScrRowStep;
    static constexpr int ScrMaximum = 2880;
    // The key that opens the menu bar.
    static constexpr Qt::Key MenuBarKey = Qt::Key_F10;

    MainFrm(Sengen &sengen, ThumbnailSheet &sheet, QWidget *parent = nullptr);
    ~MainFrm() override;

    // The ten cells in `MainPic`.
    CellGrid &cells() { return *m_cells; }
    const CellGrid &cells() const { return *m_cells; }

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
    // A note beside that text, in a field of its own, and the status bar's tooltip; empty
    // hides the field.
    void setStatusNote(const QString &note);
    QString statusNote() const;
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

    // The controls, read-only, for inspection.
    const QWidget *clientArea() const { return m_client; }
    const QWidget *MainPic() const { return m_mainPic; }
    const QScrollBar *Scr() const { return m_scr; }
    const QToolBar *Toolbar1() const { return m_toolbar; }
    const QStatusBar *StBar() const { return m_stBar; }

public slots:
    // The commands of the menus and the toolbar (mainCommands).
    void mnuNew_Click();
    void mnuOpn_Click();
    void mnuSave_Click();
    void mnuEnd_Click();
    void mnuDirSel_Click();

signals:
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
    QLabel *m_noteLabel = nullptr;
    QList<QAction *> m_jobCommands;
    CellGrid *m_cells = nullptr;
};

} // namespace vuk
