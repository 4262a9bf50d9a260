/*
 * Builds the main window around a client widget that has no layout manager, so the bars, the cell
 * area and the scroll bar are placed by hand. Menu items and toolbar buttons are made from the
 * same command table and run the same handlers; those refused during a job are collected in one
 * list, which setJobRunning greys out. Open, Save and folder search record their mode in the
 * shared Sengen and pass it to the dialog host, if one is set. Geometry starts from an outer
 * rectangle: applyOuterGeometry brings the client size up to date, and the content is then laid
 * out from that size.
 */
#include "window/mainfrm.h"

#include "widgets/firstexpose.h"
#include "widgets/windowframe.h"
#include "window/artwork.h"
#include "window/cellgrid.h"
#include "window/clearalbum.h"
#include "window/dialoghost.h"
#include "window/maincommands.h"
#include "window/mainlayout.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSizeGrip>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <QToolButton>

namespace vuk {

namespace {

const QColor Grey(224, 224, 224);

// The window's client size as designed; the start-up replaces it at once.
constexpr QSize DesignSize(640, 480);
constexpr QSize ToolButtonSize(25, 24);
constexpr QSize ToolImageSize(18, 18);

void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
    // A child widget does not paint its palette's Window colour by itself; without this the colour
    // would have no effect on `MainPic`.
    widget->setAutoFillBackground(true);
}

QFrame *newFrame(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    return frame;
}

} // namespace

// Keeps references to `sengen` and `sheet`, so both must outlive the window. The flags leave out
// the maximise button.
MainFrm::MainFrm(Sengen &sengen, ThumbnailSheet &sheet, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_sengen(sengen), m_sheet(sheet)
{
    setObjectName(QStringLiteral("MainFrm"));
    setWindowTitle(QStringLiteral("VukImg"));
    setWindowIcon(programIcon());
    setBackground(this, Grey);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);
    // The client area's own resize events tell the window when to dock the bars again; see
    // eventFilter.
    m_client->installEventFilter(this);

    createMenus();
    createControls();
    createToolbar();
    // Needs `MainPic`, so createControls must have run.
    m_cells = new CellGrid(*m_client, *m_mainPic, *this);
    resize(DesignSize);
    // A hidden widget gets its resize event only when it is about to be shown, so the bars are
    // docked directly here. dockBars uses both bars and must not run before they exist.
    dockBars();

    m_sengen.ColorBits = int16_t(screen()->depth());
}

MainFrm::~MainFrm() = default;

void MainFrm::createMenus()
{
    for (const MainMenu &shown : mainMenus()) {
        QMenu *menu = menuBar()->addMenu(shown.title);
        menu->setObjectName(QLatin1String(shown.name));
        // Named like the menu itself, so that menuAction, which searches for a QAction, finds the
        // menu's entry too.
        menu->menuAction()->setObjectName(QLatin1String(shown.name));
        for (const MainCommand &command : mainCommands()) {
            if (qstrcmp(command.menu, shown.name) != 0)
                continue;
            // Owned by the window: adding an action to a menu does not transfer ownership.
            auto *action = new QAction(command.text, this);
            action->setObjectName(QLatin1String(command.item));
            action->setShortcut(command.shortcut);
            connect(action, &QAction::triggered, this, command.handler);
            menu->addAction(action);
            if (command.refusedDuringJob)
                m_jobCommands.append(action);
        }
    }
    // F10 opens the first menu, as in the desktop's other programs; the menus stay
    // reachable during a job, for Exit.
    auto *menuKey = new QShortcut(MenuBarKey, this);
    connect(menuKey, &QShortcut::activated, this,
            [this] { menuBar()->setActiveAction(menuBar()->actions().constFirst()); });
}

void MainFrm::createToolbar()
{
    m_toolbar = new QToolBar(m_client);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(ToolImageSize);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    for (const MainCommand &command : mainCommands()) {
        if (!command.button)
            continue;
        const QString key = QLatin1String(command.button);
        // A second action beside the menu item's, so both must be in m_jobCommands. It gets no
        // shortcut: the same key on two enabled actions would be ambiguous and run neither.
        auto *action = new QAction(QPixmap::fromImage(toolbarImage(key)), command.tip, this);
        action->setObjectName(key);
        action->setProperty("key", key);
        action->setToolTip(command.tip);
        m_toolbar->addAction(action);
        QWidget *button = m_toolbar->widgetForAction(action);
        button->setObjectName(key);
        // Marks the buttons made from the table; the loop below takes a button without this
        // property for the toolbar's own.
        button->setProperty("key", key);
        button->setFixedSize(ToolButtonSize);
        button->setAccessibleName(command.tip);
        connect(action, &QAction::triggered, this, command.handler);
        if (command.refusedDuringJob)
            m_jobCommands.append(action);
    }
    // The toolbar's own button that offers the buttons a narrow window cuts off.
    for (QToolButton *button : m_toolbar->findChildren<QToolButton *>()) {
        if (button->property("key").isValid())
            continue;
        button->setToolTip(QStringLiteral("その他のﾎﾞﾀﾝ"));
        button->setAccessibleName(button->toolTip());
    }
    // The height is fixed here, once the buttons are in. dockBars keeps it and toolbarHeight
    // reports it to the layout.
    m_toolbar->resize(DesignSize.width(), m_toolbar->sizeHint().height());
}

void MainFrm::createControls()
{
    auto *mainPic = newFrame(m_client);
    mainPic->setObjectName(QStringLiteral("MainPic"));
    setBackground(mainPic, Grey);
    mainPic->setAccessibleName(QStringLiteral("ｻﾑﾈｲﾙ"));
    m_mainPic = mainPic;

    m_scr = new QScrollBar(Qt::Vertical, m_client);
    m_scr->setObjectName(QStringLiteral("Scr"));
    m_scr->setRange(0, ScrMaximum);
    m_scr->setSingleStep(ScrRowStep);
    m_scr->setPageStep(ScrPageStep);
    m_scr->setValue(0);
    m_scr->resize(ScrDesignWidth, 300);
    m_scr->setAccessibleName(QStringLiteral("ｱﾙﾊﾞﾑのｽｸﾛｰﾙ"));
    // Connected after the range and value are set, so that construction emits no
    // scrollValueChanged.
    connect(m_scr, &QScrollBar::valueChanged, this, &MainFrm::scrollValueChanged);

    m_stBar = new QStatusBar(m_client);
    m_stBar->setObjectName(QStringLiteral("StBar"));
    m_statusLabel = new QLabel(m_stBar);
    m_statusLabel->setObjectName(QStringLiteral("StBarText"));
    m_stBar->addWidget(m_statusLabel, 1);
    m_noteLabel = new QLabel(m_stBar);
    m_noteLabel->setObjectName(QStringLiteral("StBarNote"));
    m_stBar->addWidget(m_noteLabel);
    m_noteLabel->hide();
    for (QSizeGrip *grip : m_stBar->findChildren<QSizeGrip *>())
        grip->setAccessibleName(QStringLiteral("ｻｲｽﾞ変更"));
}

QSize MainFrm::innerSize() const
{
    return m_client->size();
}

void MainFrm::applyOuterGeometry(const QRect &outer)
{
    // setGeometry leaves the window's frame out, so the outer rectangle is converted to the client
    // rectangle first.
    setGeometry(clientRectForOuter(*this, outer));
    // Lay the client area out now, so that its size can be read before the window shows.
    layout()->invalidate();
    layout()->activate();
    dockBars();
}

void MainFrm::reapplyOuterGeometryWhenFramed(const QRect &outer, std::function<void()> relayout)
{
    // A later request replaces the pending one. The QPointer is null once the object is gone, so
    // deleting here is harmless then.
    delete m_whenFramed;
    m_whenFramed = new FirstExpose(*this, [this, outer, relayout = std::move(relayout)] {
        // Position and size are both compared; when the window already lies where it was asked
        // for, the content is not laid out again.
        if (outerGeometry(*this) != outer) {
            applyOuterGeometry(outer);
            relayout();
        }
    });
}

int MainFrm::scrollValue() const
{
    return m_scr->value();
}

void MainFrm::setScrollValue(int value)
{
    m_scr->setValue(value);
}

void MainFrm::installWheelFilter(QObject *filter)
{
    m_mainPic->installEventFilter(filter);
    m_scr->installEventFilter(filter);
}

int MainFrm::toolbarHeight() const
{
    return m_toolbar->height();
}

int MainFrm::cellAreaBorder() const
{
    // The frame takes the same width left and right: 600 wide with a contents width of 596 gives
    // 2.
    return (m_mainPic->width() - m_mainPic->contentsRect().width()) / 2;
}

void MainFrm::setContentGeometry(const ContentGeometry &content)
{
    m_mainPic->setGeometry(content.mainPic);
    m_scr->setGeometry(content.scr);
}

void MainFrm::applyAlbumLayout()
{
    const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen();
    // At 96 dpi a pixel is 1440 / 96 = 15 twips, so 640 pixels become 9600 twips and 640 pixels
    // again. At 110 dpi the height uses the rounded 13 instead of 13.09: 480 x 13 = 6240 twips, or
    // about 477 pixels.
    const QSize outer = albumOuterSize({m_sengen.TwipsX, m_sengen.TwipsY},
                                       TwipsPerInch / shown->logicalDotsPerInchX(),
                                       TwipsPerInch / shown->logicalDotsPerInchY());
    // Drops a pending start-up placement, which would otherwise put the window back to its
    // start-up rectangle at the first expose.
    delete m_whenFramed;
    applyOuterGeometry(QRect(shown->geometry().topLeft(), outer));

    // Must follow applyOuterGeometry, which makes innerSize current.
    const AlbumContent c =
        albumContentGeometry(innerSize(), m_scr->geometry(), m_stBar->height(), toolbarHeight());
    m_scr->setGeometry(c.scr);
    m_mainPic->resize(c.mainPicWidth, m_mainPic->height());
}

void MainFrm::setStatusText(const QString &text)
{
    m_statusLabel->setText(text);
    emit statusTextSet(text);
}

QString MainFrm::statusText() const
{
    return m_statusLabel->text();
}

void MainFrm::setStatusNote(const QString &note)
{
    m_noteLabel->setText(note);
    m_noteLabel->setVisible(!note.isEmpty());
    m_stBar->setToolTip(note);
}

QString MainFrm::statusNote() const
{
    return m_noteLabel->text();
}

void MainFrm::addStatusWidget(QWidget *widget)
{
    m_stBar->addPermanentWidget(widget);
}

void MainFrm::setJobRunning(bool running)
{
    m_jobRunning = running;
    updateActions();
}

void MainFrm::updateActions()
{
    // A disabled action ignores its shortcut as well, so this covers item, button and key.
    for (QAction *action : std::as_const(m_jobCommands))
        action->setEnabled(!m_jobRunning);
}

QAction *MainFrm::menuAction(const char *name) const
{
    // Null when no action has that name. Toolbar actions carry their button's key as name, so
    // "mnuNew" finds the menu item and "bt_new" the button's action.
    return findChild<QAction *>(QLatin1String(name));
}

void MainFrm::mnuNew_Click()
{
    // The slot can also be called directly, past the greyed-out actions, so the job is checked
    // here too.
    if (m_jobRunning)
        return;
    ClearAlbum(m_sengen, *this, m_sheet);
    m_sengen.AlbumShown = 0;
}

void MainFrm::mnuOpn_Click()
{
    openDialog(DialogMode::Open);
}

void MainFrm::mnuSave_Click()
{
    openDialog(DialogMode::Save);
}

void MainFrm::mnuDirSel_Click()
{
    openDialog(DialogMode::FolderImport);
}

// Ends the program at once: the event loop stops and no other window's close handler runs.
// Without a running loop there is nothing to end, and exit() would only make the next loop
// return at once.
void MainFrm::mnuEnd_Click()
{
    // Set before the loop is told to stop, so that a job returning from a nested event loop
    // already sees it. Exit is not refused during a job.
    m_exitRequested = true;
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void MainFrm::openDialog(DialogMode mode)
{
    if (m_jobRunning)
        return;
    // Recorded even when no dialog host is set, and before the host is told.
    m_sengen.DlgMode = mode;
    if (m_dialogHost)
        m_dialogHost->applyDialogMode(mode);
}

void MainFrm::closeEvent(QCloseEvent *event)
{
    event->accept();
    mnuEnd_Click();
}

bool MainFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        dockBars();
    // The resize is only observed: the event goes on to the client area as usual.
    return QMainWindow::eventFilter(watched, event);
}

// The toolbar along the client area's top edge, the status bar along its bottom edge, both
// over `MainPic` and the scroll bar.
void MainFrm::dockBars()
{
    const QSize client = m_client->size();
    m_toolbar->setGeometry(0, 0, client.width(), m_toolbar->height());
    const int barHeight = m_stBar->sizeHint().height();
    // With a client height of 460 and a bar height of 22, the bar's top is at 438.
    m_stBar->setGeometry(0, client.height() - barHeight, client.width(), barHeight);
    m_stBar->raise();
    // Raised last, so the toolbar covers the status bar where a very low window makes them
    // overlap.
    m_toolbar->raise();
}

} // namespace vuk
