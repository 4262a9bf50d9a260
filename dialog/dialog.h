#pragma once

#include "core/sengen.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vuk {

class DirList;
class DriveList;
class FileList;
class OkCommand;

// `DiaLog`, the modeless folder and file dialog: a parentless window of 302 x 215 whose
// controls keep their places when it is resized. No button is its default or cancel
// button: Enter and Escape press nothing. It reads `DlgMode` at each folder change.
//
// A QDialog, so that assistive technology presents it as a dialog (a plain window widget
// reads as a mere "filler"), yet a window of its own for the window manager, owned by no
// other: QDialog's own keys, Enter for a default button and Escape to close, are taken
// away.
//
// Constructing it is its Load: it places itself, shows itself and disables OK. `unload`
// (Cancel, the window's close, the end of the OK command) hides MakeDir, says `unloaded`
// and deletes the dialog once control is back in the event loop.
class DiaLog : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize ClientSize{302, 215};

    DiaLog(Sengen &sengen, OkCommand &okCommand);

    DriveList *Drive1() const { return m_drive1; }
    DirList *Dir1() const { return m_dir1; }
    FileList *File1() const { return m_file1; }
    QLineEdit *Text1() const { return m_text1; }
    QPushButton *com_OK() const { return m_comOK; }
    QPushButton *com_Can() const { return m_comCan; }
    QPushButton *MakeDir() const { return m_makeDir; }

    bool isUnloaded() const { return m_unloaded; }

public slots:
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void File1_DblClick();
    void MakeDir_Click();
    void com_Can_Click();
    void com_OK_Click();
    void unload();

signals:
    void unloaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    QPushButton *createButton(const QString &caption, const QRect &geometry);
    void showError(const QString &message);
    void place();

    Sengen &m_sengen;
    OkCommand &m_okCommand;
    bool m_unloaded = false;

    DriveList *m_drive1 = nullptr;
    DirList *m_dir1 = nullptr;
    FileList *m_file1 = nullptr;
    QLineEdit *m_text1 = nullptr;
    QPushButton *m_comOK = nullptr;
    QPushButton *m_comCan = nullptr;
    QPushButton *m_makeDir = nullptr;
};

} // namespace vuk
