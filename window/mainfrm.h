#pragma once

#include "core/sengen.h"
#include "imaging/imgedit.h"
#include "imaging/thumbnailsheet.h"

#include <QImage>
#include <QMainWindow>

#include <array>

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QStatusBar;
class QToolBar;

namespace vuk {

class DialogHost;
class ThumbBox;

// The main window: menu bar, toolbar, status bar, the cell area `MainPic` with its ten
// cells, and the scroll bar `Scr`. The client area below the menu bar holds everything
// else; the toolbar and the status bar are docked at its top and bottom edges and lie over
// `MainPic`, which starts at the client area's top-left corner.
//
// Cell n is element n of the arrays `Pic`, `img`, `Lab_Nam` and `Lab_Siz`; each element's
// objectName is the array's name and its property "index" holds n. Element 0 exists from
// construction; the start-up (`InitMain`) attaches it and creates elements 1 to 9.
//
// Constructing the window is its Load: it reads the screen's colour depth into `ColorBits`.
class MainFrm : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int CellCount = 10;
    // The scroll bar's width as designed, before the start-up narrows it to 15.
    static constexpr int ScrDesignWidth = 17;
    // The scroll bar moves 160 a row of five images; 2880 shows rows 18 and 19.
    static constexpr int ScrRowStep = 160;
    static constexpr int ScrMaximum = 2880;

    explicit MainFrm(Sengen &sengen, QWidget *parent = nullptr);
    ~MainFrm() override;

    Sengen &sengen() { return m_sengen; }

    QWidget *MainPic() const { return m_mainPic; }
    QScrollBar *Scr() const { return m_scr; }
    QToolBar *Toolbar1() const { return m_toolbar; }
    QStatusBar *StBar() const { return m_stBar; }

    // Cells that exist so far: 1 after construction, 10 after the start-up.
    int cellCount() const { return m_cellCount; }
    QWidget *Pic(int n) const { return m_pic.at(n); }
    ThumbBox *img(int n) const { return m_img.at(n); }
    QLabel *Lab_Nam(int n) const { return m_labNam.at(n); }
    QLabel *Lab_Siz(int n) const { return m_labSiz.at(n); }
    // Shows or hides cell n's frame, thumbnail box, name and size caption, in this order.
    void setCellVisible(int n, bool visible);

    // The thumbnail sheet and the scratch picture of the thumbnail rendering.
    ThumbnailSheet &SPic() { return m_sheet; }
    QImage &Picture1() { return m_picture1; }
    // The hidden imaging object that renders each thumbnail of an import.
    ImgEdit &ImgEdt() { return m_imgEdt; }

    // The client area: everything below the menu bar.
    QWidget *clientArea() const { return m_client; }
    QSize innerSize() const;
    // Places the window so that its outer rectangle (frame included, where the window
    // system reports one) is `outer`, in pixels.
    void applyOuterGeometry(const QRect &outer);

    // The lasting text of the status bar.
    void setStatusText(const QString &text);
    QString statusText() const;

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

public slots:
    void mnuNew_Click();
    void mnuOpn_Click();
    void mnuSave_Click();
    void mnuEnd_Click();
    void mnuDirSel_Click();
    // Routes a toolbar button by its key; an unknown key does nothing.
    void Toolbar1_ButtonClick(const QString &key);

signals:
    // The thumbnail box of cell n was double-clicked.
    void thumbnailDoubleClicked(int n);
    // The lasting status text was set (also to the text it already had).
    void statusTextSet(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createMenus();
    void createToolbar();
    void createControls();
    void createFirstCell();
    void dockBars();
    void openDialog(int16_t mode);
    void updateActions();

    Sengen &m_sengen;
    DialogHost *m_dialogHost = nullptr;
    bool m_jobRunning = false;
    bool m_exitRequested = false;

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

    ThumbnailSheet m_sheet;
    QImage m_picture1;
    ImgEdit m_imgEdt;
};

} // namespace vuk
