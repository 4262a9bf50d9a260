/*
 * Loads the dialog when a mode is applied and none is loaded, reuses the one already up otherwise,
 * and lays the mode's settings over it.
 */
#include "dialog/dialogcontroller.h"

// Local
#include "dialog/dialog.h"
#include "dialog/dialogmodes.h"
#include "dialog/filelist.h"

// Qt
#include <QPushButton>

namespace vuk {

DialogController::DialogController(Sengen &sengen, MainFrm &mainFrm)
    : m_sengen(sengen), m_okCommand(sengen, mainFrm)
{
}

DialogController::~DialogController()
{
    delete m_dialog;
}

DiaLog *DialogController::dialog() const
{
    // A dialog unloaded but not yet deleted counts as absent.
    return m_dialog && !m_dialog->isUnloaded() ? m_dialog.data() : nullptr;
}

void DialogController::applyDialogMode(DialogMode mode)
{
    DiaLog *shown = dialog();
    if (!shown) {
        shown = new DiaLog(m_sengen, m_okCommand);
        m_dialog = shown;
    }
    const DialogModeSettings &settings = dialogModeSettings(mode);
    if (!settings.pattern.isEmpty())
        shown->File1()->setPattern(settings.pattern);
    // False is a setting too and disables the list; only nullopt leaves it alone.
    if (settings.fileListEnabled)
        shown->File1()->setEnabled(*settings.fileListEnabled);
    if (settings.makeDirShown)
        shown->MakeDir()->setVisible(*settings.makeDirShown);
}

} // namespace vuk
