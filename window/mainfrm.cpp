#include "window/mainfrm.h"

#include "widgets/firstexpose.h"
#include "widgets/windowframe.h"
#include "window/artwork.h"
#include "window/captionlabel.h"
#include "window/cellaccessible.h"
#include "window/cellframe.h"
#include "window/dialoghost.h"
#include "window/mainbas.h"
#include "window/mainlayout.h"
#include "window/thumbbox.h"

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
#include <QSizeGrip>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <QToolButton>

namespace vuk {

namespace {

const QColor Grey(224, 224, 224);
const QColor White(255, 255, 255);

// The window's client size as designed; the start-up replaces it at once.
constexpr QSize DesignSize(640, 480);
constexpr QSize ToolButtonSize(25, 24);
constexpr QSize ToolImageSize(18, 18);

void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

QFrame *newFrame(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    return frame;
}

void setElement(QObject *control, const char *array, int index)
{
    control->setObjectName(QLatin1String(array));
    control->setProperty("index", index);
}

QLabel *newCaption(const QString &text, QWidget *parent)
{
    auto *label = new CaptionLabel(text, parent);
    setBackground(label, White);
    return label;
}

QLabel *copyCaption(const QLabel *from, QWidget *parent)
{
    QLabel *label = newCaption(from->text(), parent);
    label->setGeometry(from->geometry());
    label->setFont(from->font());
    label->setPalette(from->palette());
    return label;
}

} // namespace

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
    m_client->installEventFilter(this);
    CellAccessible::install();

    createMenus();
    createControls();
    createToolbar();
    createFirstCell();
    resize(DesignSize);
    dockBars();

    m_sengen.ColorBits = int16_t(screen()->depth());
}

MainFrm::~MainFrm() = default;

void MainFrm::createMenus()
{
    struct Item
    {
        const char *name;
        QString text;
        void (MainFrm::*handler)();
        bool refusedDuringJob;
    };
    const auto addMenu = [this](const char *name, const QString &title,
                                std::initializer_list<Item> items) {
        QMenu *menu = menuBar()->addMenu(title);
        menu->setObjectName(QLatin1String(name));
        menu->menuAction()->setObjectName(QLatin1String(name));
        for (const Item &item : items) {
            auto *action = new QAction(item.text, this);
            action->setObjectName(QLatin1String(item.name));
            connect(action, &QAction::triggered, this, item.handler);
            menu->addAction(action);
            if (item.refusedDuringJob)
                m_jobCommands.append(action);
        }
    };
    addMenu("mnuFil", QStringLiteral("ﾌｧｲﾙ"),
            {{"mnuNew", QStringLiteral("新規作成"), &MainFrm::mnuNew_Click, true},
             {"mnuOpn", QStringLiteral("開く"), &MainFrm::mnuOpn_Click, true},
             {"mnuSave", QStringLiteral("保存"), &MainFrm::mnuSave_Click, true},
             {"mnuEnd", QStringLiteral("終了"), &MainFrm::mnuEnd_Click, false}});
    addMenu("mnuLoad", QStringLiteral("読み込み"),
            {{"mnuDirSel", QStringLiteral("ﾎﾙﾀﾞ検索"), &MainFrm::mnuDirSel_Click, true}});
}

void MainFrm::createToolbar()
{
    m_toolbar = new QToolBar(m_client);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(ToolImageSize);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    const std::pair<const char *, QString> buttons[] = {
        {"bt_new", QStringLiteral("新規作成")},
        {"bt_open", QStringLiteral("ｱﾙﾊﾞﾑ開く")},
        {"bt_save", QStringLiteral("保存")},
        {"bt_sh", QStringLiteral("ﾎﾙﾀﾞｰ検索")},
    };
    for (const auto &[key, tip] : buttons) {
        const QString keyText = QLatin1String(key);
        auto *action = new QAction(QPixmap::fromImage(toolbarImage(keyText)), tip, this);
        action->setObjectName(keyText);
        action->setProperty("key", keyText);
        action->setToolTip(tip);
        m_toolbar->addAction(action);
        QWidget *button = m_toolbar->widgetForAction(action);
        button->setObjectName(keyText);
        button->setProperty("key", keyText);
        button->setFixedSize(ToolButtonSize);
        button->setAccessibleName(tip);
        connect(action, &QAction::triggered, this,
                [this, keyText] { Toolbar1_ButtonClick(keyText); });
        m_jobCommands.append(action);
    }
    // The toolbar's own button that offers the buttons a narrow window cuts off.
    for (QToolButton *button : m_toolbar->findChildren<QToolButton *>()) {
        if (button->property("key").isValid())
            continue;
        button->setToolTip(QStringLiteral("その他のﾎﾞﾀﾝ"));
        button->setAccessibleName(button->toolTip());
    }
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
    connect(m_scr, &QScrollBar::valueChanged, this, &MainFrm::scrollValueChanged);

    m_stBar = new QStatusBar(m_client);
    m_stBar->setObjectName(QStringLiteral("StBar"));
    m_statusLabel = new QLabel(m_stBar);
    m_statusLabel->setObjectName(QStringLiteral("StBarText"));
    m_stBar->addWidget(m_statusLabel, 1);
    for (QSizeGrip *grip : m_stBar->findChildren<QSizeGrip *>())
        grip->setAccessibleName(QStringLiteral("ｻｲｽﾞ変更"));
}

// Element 0 of the cell arrays, as designed: on the window, hidden, not yet in `MainPic`.
void MainFrm::createFirstCell()
{
    auto *frame = new CellFrame(m_client);
    setBackground(frame, White);
    frame->setGeometry(QRect(QPoint(0, 0), CellFrameSize));
    auto *box = new ThumbBox(frame);
    box->setGeometry(CellPartsGeometry.thumbnail);
    QLabel *name = newCaption(QStringLiteral("Label1"), frame);
    name->setGeometry(CellPartsGeometry.name);
    QLabel *size = newCaption(QStringLiteral("Label2"), frame);
    size->setGeometry(CellPartsGeometry.size);

    m_pic[0] = frame;
    m_img[0] = box;
    m_labNam[0] = name;
    m_labSiz[0] = size;
    setElement(frame, "Pic", 0);
    setElement(box, "img", 0);
    setElement(name, "Lab_Nam", 0);
    setElement(size, "Lab_Siz", 0);
    for (QWidget *w : {static_cast<QWidget *>(frame), static_cast<QWidget *>(box),
                       static_cast<QWidget *>(name), static_cast<QWidget *>(size)}) {
        w->hide();
        CellAccessible::watchVisibility(w);
    }
    connectCell(0);
    m_cellCount = 1;
}

void MainFrm::attachFirstCell()
{
    m_pic[0]->setParent(m_mainPic);
    m_pic[0]->hide();
}

void MainFrm::createCell()
{
    Q_ASSERT(m_cellCount < CellCount);
    const int n = m_cellCount;
    const auto *frame0 = static_cast<const QFrame *>(m_pic[0]);

    auto *frame = new CellFrame;
    frame->setFrameStyle(frame0->frameStyle());
    frame->setPalette(frame0->palette());
    frame->setAutoFillBackground(true);
    frame->setGeometry(frame0->geometry());
    auto *box = new ThumbBox;
    box->setGeometry(m_img[0]->geometry());
    box->setPicture(m_img[0]->picture());
    QLabel *name = copyCaption(m_labNam[0], nullptr);
    QLabel *size = copyCaption(m_labSiz[0], nullptr);
    setElement(frame, "Pic", n);
    setElement(box, "img", n);
    setElement(name, "Lab_Nam", n);
    setElement(size, "Lab_Siz", n);

    frame->setParent(m_mainPic);
    for (QWidget *child :
         {static_cast<QWidget *>(box), static_cast<QWidget *>(name), static_cast<QWidget *>(size)})
        child->setParent(frame);
    for (QWidget *w : {static_cast<QWidget *>(frame), static_cast<QWidget *>(box),
                       static_cast<QWidget *>(name), static_cast<QWidget *>(size)}) {
        w->hide();
        CellAccessible::watchVisibility(w);
    }

    m_pic[n] = frame;
    m_img[n] = box;
    m_labNam[n] = name;
    m_labSiz[n] = size;
    connectCell(n);
    m_cellCount = n + 1;
    // The bars stay over the cells.
    dockBars();
}

void MainFrm::connectCell(int n)
{
    connect(m_img[n], &ThumbBox::doubleClicked, this, [this, n] { emit cellOpened(n); });
    connect(static_cast<CellFrame *>(m_pic[n]), &CellFrame::entered, this,
            [this, n] { emit cellOpened(n); });
}

QSize MainFrm::innerSize() const
{
    return m_client->size();
}

void MainFrm::applyOuterGeometry(const QRect &outer)
{
    setGeometry(clientRectForOuter(*this, outer));
    // Lay the client area out now, so that its size can be read before the window shows.
    layout()->invalidate();
    layout()->activate();
    dockBars();
}

void MainFrm::reapplyOuterGeometryWhenFramed(const QRect &outer, std::function<void()> relayout)
{
    delete m_whenFramed;
    m_whenFramed = new FirstExpose(*this, [this, outer, relayout = std::move(relayout)] {
        if (outerGeometry(*this) != outer) {
            applyOuterGeometry(outer);
            relayout();
        }
    });
}

void MainFrm::showCell(int n, const QImage &picture, const QString &name, const QString &size)
{
    m_img.at(n)->copyFrom(picture, picture.rect());
    setCellCaptions(n, name, size);
    setCellVisible(n, true);
}

void MainFrm::setCellVisible(int n, bool visible)
{
    for (QWidget *control : cellControls(n))
        control->setVisible(visible);
}

void MainFrm::hideCellFrame(int n)
{
    if (!m_pic.at(n))
        return;
    m_pic[n]->hide();
}

std::array<QWidget *, 4> MainFrm::cellControls(int n) const
{
    return {m_pic.at(n), m_img.at(n), m_labNam.at(n), m_labSiz.at(n)};
}

QImage MainFrm::cellPicture(int n) const
{
    return m_img.at(n)->picture();
}

void MainFrm::setCellPicture(int n, const QImage &picture)
{
    m_img.at(n)->setPicture(picture);
}

QString MainFrm::cellName(int n) const
{
    return m_labNam.at(n)->text();
}

QString MainFrm::cellSize(int n) const
{
    return m_labSiz.at(n)->text();
}

void MainFrm::setCellCaptions(int n, const QString &name, const QString &size)
{
    m_labNam.at(n)->setText(name);
    m_labSiz.at(n)->setText(size);
    // The frame takes the keyboard focus for the image that the box shows.
    m_pic.at(n)->setAccessibleName(name);
    m_img.at(n)->setAccessibleName(name);
}

void MainFrm::redrawCell(int n)
{
    m_pic.at(n)->repaint();
}

bool MainFrm::cellShown(int n) const
{
    return !m_pic.at(n)->isHidden();
}

int MainFrm::cellOf(const QObject *control) const
{
    for (int n = 0; n < m_cellCount; ++n)
        if (control == m_pic[n] || control == m_img[n] || control == m_labNam[n] ||
            control == m_labSiz[n])
            return n;
    return -1;
}

int MainFrm::focusedCell() const
{
    return cellOf(focusWidget());
}

void MainFrm::focusCell(int n)
{
    m_pic.at(n)->setFocus(Qt::OtherFocusReason);
}

void MainFrm::installCellFilter(QObject *filter)
{
    for (int n = 0; n < m_cellCount; ++n)
        m_pic[n]->installEventFilter(filter);
}

QRect MainFrm::cellFrame(int n) const
{
    return m_pic.at(n)->geometry();
}

void MainFrm::moveCell(int n, const QPoint &topLeft)
{
    m_pic.at(n)->move(topLeft);
}

void MainFrm::setCellGeometry(int n, const QRect &frame, const CellParts &parts)
{
    m_pic.at(n)->setGeometry(frame);
    m_img.at(n)->setGeometry(parts.thumbnail);
    m_labNam.at(n)->setGeometry(parts.name);
    m_labSiz.at(n)->setGeometry(parts.size);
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
    const QSize outer = albumOuterSize({m_sengen.TwipsX, m_sengen.TwipsY},
                                       TwipsPerInch / shown->logicalDotsPerInchX(),
                                       TwipsPerInch / shown->logicalDotsPerInchY());
    delete m_whenFramed;
    applyOuterGeometry(QRect(shown->geometry().topLeft(), outer));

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
    for (QAction *action : std::as_const(m_jobCommands))
        action->setEnabled(!m_jobRunning);
}

QAction *MainFrm::menuAction(const char *name) const
{
    return findChild<QAction *>(QLatin1String(name));
}

void MainFrm::mnuNew_Click()
{
    if (m_jobRunning)
        return;
    ClearAlbum(m_sengen, *this, m_sheet);
    m_sengen.AlbumShown = 0;
    m_sengen.openedRecordPath.clear();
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
    m_exitRequested = true;
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void MainFrm::Toolbar1_ButtonClick(const QString &key)
{
    if (key == QLatin1String("bt_new"))
        mnuNew_Click();
    else if (key == QLatin1String("bt_open"))
        mnuOpn_Click();
    else if (key == QLatin1String("bt_save"))
        mnuSave_Click();
    else if (key == QLatin1String("bt_sh"))
        mnuDirSel_Click();
}

void MainFrm::openDialog(DialogMode mode)
{
    if (m_jobRunning)
        return;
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
    return QMainWindow::eventFilter(watched, event);
}

// The toolbar along the client area's top edge, the status bar along its bottom edge, both
// over `MainPic` and the scroll bar.
void MainFrm::dockBars()
{
    const QSize client = m_client->size();
    m_toolbar->setGeometry(0, 0, client.width(), m_toolbar->height());
    const int barHeight = m_stBar->sizeHint().height();
    m_stBar->setGeometry(0, client.height() - barHeight, client.width(), barHeight);
    m_stBar->raise();
    m_toolbar->raise();
}

} // namespace vuk
