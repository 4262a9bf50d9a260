/*
 * Runs the window in which a drive, a folder and a file or name are chosen, for importing, saving
 * and opening alike. A change flows one way, from the drive box to the folder list to the file
 * list, and the mode in the shared Sengen decides what a new folder does to the OK button and the
 * name. OK hands the whole dialog to the OkCommand, while Cancel and the window's close button
 * both end in unload(), which announces the end once and lets the dialog delete itself.
 */
#include "dialog/dialog.h"

// Local
#include "dialog/dialogmodes.h"
#include "dialog/dirlist.h"
#include "dialog/drivelist.h"
#include "dialog/filelist.h"
#include "dialog/okcommand.h"
#include "files/dialogplacement.h"
#include "files/makefolder.h"
#include "widgets/errorbox.h"
#include "widgets/firstexpose.h"
#include "widgets/windowframe.h"

// Qt
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace vuk {

// Keeps references to both arguments, so they must outlive the dialog. The dialog has no parent
// and shows itself here; place() already reads the twips from sengen, which must be set by then.
DiaLog::DiaLog(Sengen &sengen, OkCommand &okCommand)
    : QDialog(nullptr, Qt::Window), m_sengen(sengen), m_okCommand(okCommand)
{
    setObjectName(QStringLiteral("DiaLog"));
    setWindowTitle(QStringLiteral("ﾀﾞｲｱﾛｸﾞ"));
    resize(ClientSize);
    createControls();

    place();
    show();
    // The placement counts the frame's width, which a window system knows once the window
    // is shown, and a window manager once it has framed the window, by its first expose.
    place();
    new FirstExpose(*this, [this] { place(); });
    m_drive1->setFocus();
    m_comOK->setEnabled(false);
}

void DiaLog::createControls()
{
    // The three lists start from the same path, so they agree before the first change signal.
    const QString start = QDir::currentPath();

    m_drive1 = new DriveList(start, this);
    m_drive1->setObjectName(QStringLiteral("Drive1"));
    m_drive1->setGeometry(4, 4, 149, 20);
    // Named for what they hold: a combo box would read as its value, a list as nothing.
    m_drive1->setAccessibleName(QStringLiteral("ﾄﾞﾗｲﾌﾞ"));

    m_comCan = createButton(QStringLiteral("ｷｬﾝｾﾙ"), {224, 180, 50, 20});
    m_comCan->setObjectName(QStringLiteral("com_Can"));

    m_file1 = new FileList(start, this);
    m_file1->setObjectName(QStringLiteral("File1"));
    m_file1->setGeometry(156, 4, 141, 126);
    // While the list is disabled, File1_Click leaves the name and the OK button alone.
    m_file1->setEnabled(false);
    m_file1->setAccessibleName(QStringLiteral("ﾌｧｲﾙ"));

    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(5, 145, 292, 19);
    m_text1->setAccessibleName(QStringLiteral("名前"));

    m_dir1 = new DirList(start, this);
    m_dir1->setObjectName(QStringLiteral("Dir1"));
    m_dir1->setGeometry(5, 29, 146, 104);
    m_dir1->setAccessibleName(QStringLiteral("ﾌｫﾙﾀﾞ"));

    m_comOK = createButton(QStringLiteral("OK"), {161, 180, 50, 20});
    m_comOK->setObjectName(QStringLiteral("com_OK"));

    m_makeDir = createButton(QStringLiteral("ﾌｫﾙﾀﾞ作成"), {8, 177, 68, 24});
    m_makeDir->setObjectName(QStringLiteral("MakeDir"));
    m_makeDir->setToolTip(QStringLiteral("新規ﾌｫﾙﾀﾞ作成"));
    m_makeDir->hide();

    QWidget::setTabOrder(m_drive1, m_comCan);
    QWidget::setTabOrder(m_comCan, m_file1);
    QWidget::setTabOrder(m_file1, m_text1);
    QWidget::setTabOrder(m_text1, m_dir1);
    QWidget::setTabOrder(m_dir1, m_comOK);
    QWidget::setTabOrder(m_comOK, m_makeDir);

    connect(m_drive1, &DriveList::Change, this, &DiaLog::Drive1_Change);
    connect(m_dir1, &DirList::Change, this, &DiaLog::Dir1_Change);
    connect(m_dir1, &DirList::readFailed, this, &DiaLog::showError);
    connect(m_file1, &FileList::Click, this, &DiaLog::File1_Click);
    connect(m_file1, &FileList::DblClick, this, &DiaLog::File1_DblClick);
    connect(m_makeDir, &QPushButton::clicked, this, &DiaLog::MakeDir_Click);
    connect(m_comCan, &QPushButton::clicked, this, &DiaLog::com_Can_Click);
    connect(m_comOK, &QPushButton::clicked, this, &DiaLog::com_OK_Click);
}

QPushButton *DiaLog::createButton(const QString &caption, const QRect &geometry)
{
    auto *button = new QPushButton(caption, this);
    button->setGeometry(geometry);
    // Enter presses no button of this dialog.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

void DiaLog::place()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The position is worked out for the window with its frame, but setGeometry takes the client
    // area, so the rectangle is converted back. Passing the outer one would make the window grow
    // by its frame at each call.
    const QRect outer = outerGeometry(*this);
    const QPoint corner =
        dialogPosition(screen->geometry(), outer.width(), m_sengen.TwipsX, m_sengen.TwipsY);
    setGeometry(clientRectForOuter(*this, QRect(corner, outer.size())));
}

void DiaLog::Drive1_Change()
{
    // An empty message means success. On failure the drive box goes back and the file list is not
    // touched, so the lists do not end up showing different drives.
    const QString message = m_dir1->setPath(m_drive1->drive());
    if (!message.isEmpty()) {
        m_drive1->revert();
        showError(message);
        return;
    }
    m_file1->setNativePath(m_dir1->nativePath());
    m_dir1->refresh();
    m_file1->refresh();
}

void DiaLog::Dir1_Change()
{
    // Must come before the switch: EnabledWithFiles looks at the first entry of the file list,
    // which has to be that of the new folder.
    m_file1->setNativePath(m_dir1->nativePath());
    switch (dialogModeSettings(m_sengen.DlgMode).okOnFolderChange) {
    case OkOnFolderChange::EnabledWithFiles:
        m_comOK->setEnabled(!m_file1->entry(0).isEmpty());
        break;
    case OkOnFolderChange::Enabled:
        m_comOK->setEnabled(true);
        break;
    // Clearing the name keeps one picked in the previous folder from being applied to this one.
    case OkOnFolderChange::DisabledNameCleared:
        m_comOK->setEnabled(false);
        m_text1->clear();
        break;
    case OkOnFolderChange::Unchanged:
        break;
    }
}

void DiaLog::File1_Click()
{
    // In import and save mode the list only shows the folder.
    if (!m_file1->isEnabled())
        return;
    m_text1->setText(m_file1->fileName());
    m_comOK->setEnabled(true);
}

void DiaLog::File1_DblClick()
{
    com_OK_Click();
}

void DiaLog::MakeDir_Click()
{
    // The text in the name field becomes the new folder's name. The folder list is read again only
    // after success, so that the new folder appears in it.
    const QString message = makeFolder(m_dir1->nativePath(), m_dir1->path(), m_text1->text());
    if (!message.isEmpty()) {
        showError(message);
        return;
    }
    m_dir1->refresh();
}

void DiaLog::com_Can_Click()
{
    unload();
}

void DiaLog::com_OK_Click()
{
    // Nothing here closes the dialog: what follows is up to the command, which gets the dialog
    // itself.
    m_okCommand.run(*this);
}

void DiaLog::unload()
{
    // Both Cancel and closeEvent lead here; the flag keeps a second call from emitting unloaded()
    // again.
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_makeDir->hide();
    hide();
    emit unloaded();
    // Deletion waits for the event loop, because this can run inside the clicked signal of a child
    // button, which an immediate delete would destroy in the middle of its own call.
    deleteLater();
}

void DiaLog::closeEvent(QCloseEvent *event)
{
    event->accept();
    unload();
}

// QDialog would take Escape as reject(), which hides the window without unload(), so unloaded()
// would not be emitted. Escape and both Enter keys therefore stop here, and other keys keep their
// usual handling.
void DiaLog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void DiaLog::showError(const QString &message)
{
    showWarning(this, message);
}

} // namespace vuk
