#pragma once

// Local
#include "app/program.h"
#include "core/sengen.h"
#include "dialog/dialog.h"
#include "dialog/dialogcontroller.h"
#include "imaging/thumbnailsheet.h"
#include "tests/dialog/dialogsandbox.h"
#include "tests/widgets/boxanswerer.h"
#include "window/cellgrid.h"
#include "window/mainfrm.h"
#include "window/thumbbox.h"

// Qt
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vuk::test {

// The program as its entry wires it, started in a folder of its own, driven through its
// menus and its dialog as a user drives it.
struct StartedProgram
{
    explicit StartedProgram(const QString &startFolder)
        : previousFolder(QDir::currentPath()), entered(QDir::setCurrent(startFolder))
    {
    }
    ~StartedProgram() { QDir::setCurrent(previousFolder); }

    // The dialog of `menuItem`, moved to `folder`; null when either failed.
    DiaLog *dialogIn(const char *menuItem, const QString &folder)
    {
        program.mainFrm().menuAction(menuItem)->trigger();
        DiaLog *dialog = program.dialogs().dialog();
        if (!dialog || (QDir(folder).canonicalPath() != dialog->Dir1()->path() &&
                        !enterFolder(dialog, QDir(folder).canonicalPath())))
            return nullptr;
        return dialog;
    }

    bool importFolder(const QString &folder)
    {
        DiaLog *dialog = dialogIn("mnuDirSel", folder);
        if (!dialog)
            return false;
        QTest::mouseClick(dialog->com_OK(), Qt::LeftButton);
        return true;
    }

    bool save(const QString &folder, const QString &name)
    {
        DiaLog *dialog = dialogIn("mnuSave", folder);
        if (!dialog)
            return false;
        dialog->Text1()->setText(name);
        QTest::mouseClick(dialog->com_OK(), Qt::LeftButton);
        return true;
    }

    // Picks `fileName` in the file list, or types it where the list does not hold it.
    bool open(const QString &folder, const QString &fileName)
    {
        DiaLog *dialog = dialogIn("mnuOpn", folder);
        if (!dialog)
            return false;
        const int row = rowOfFile(dialog->File1(), fileName);
        if (row >= 0) {
            clickFile(dialog, row);
        } else {
            dialog->Text1()->setText(fileName);
            dialog->com_OK()->setEnabled(true);
        }
        QTest::mouseClick(dialog->com_OK(), Qt::LeftButton);
        return true;
    }

    Sengen &sengen() { return program.sengen(); }
    MainFrm &frm() { return program.mainFrm(); }

    QString previousFolder;
    bool entered;
    Program program;
};

// What the ten cells show: for each shown cell its name, size caption and the colour in
// its picture's middle; "-" for a hidden cell.
inline QStringList cellsShown(const MainFrm &frm)
{
    QStringList cells;
    for (int n = 0; n < CellGrid::CellCount; ++n) {
        if (!frm.cells().Pic(n)->isVisible()) {
            cells.append(QStringLiteral("-"));
            continue;
        }
        cells.append(frm.cells().Lab_Nam(n)->text() + u'|' + frm.cells().Lab_Siz(n)->text() + u'|' +
                     frm.cells().img(n)->picture().pixelColor(20, 15).name());
    }
    return cells;
}

// What the screen shows and what the program keeps of the album on it: what an open that
// fails must leave as it was, and what two ways to one album must both give.
struct Screen
{
    QStringList cells;
    QString status;
    int scroll = 0;
    QRect window;
    AlbumRec album;
    int16_t sheetSaved = 0;
    QString openDir;
    int16_t imgIdx = 0;
    QByteArray openedRecord;
    QImage sheet;

    bool operator==(const Screen &) const = default;
};

inline Screen screenOf(StartedProgram &p)
{
    return {cellsShown(p.frm()),      p.frm().statusText(), p.frm().scrollValue(),
            p.frm().geometry(),       p.sengen().Album,     p.sengen().SheetSaved,
            p.sengen().OpenDir,       p.sengen().ImgIdx,    p.sengen().openedRecordPath,
            p.program.sheet().image()};
}

} // namespace vuk::test
