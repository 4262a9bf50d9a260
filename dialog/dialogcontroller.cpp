#include "dialog/dialogcontroller.h"

// Local
#include "dialog/dialog.h"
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
    return m_dialog && !m_dialog->isUnloaded() ? m_dialog.data() : nullptr;
}

void DialogController::applyDialogMode(int16_t mode)
{
    DiaLog *shown = dialog();
    if (!shown) {
        shown = new DiaLog(m_sengen, m_okCommand);
        m_dialog = shown;
    }
    switch (mode) {
    case 1:
        shown->File1()->setEnabled(false);
        break;
    case 2:
        shown->File1()->setPattern(QStringLiteral("*.bmp"));
        shown->File1()->setEnabled(false);
        shown->MakeDir()->show();
        break;
    case 3:
        shown->File1()->setPattern(QStringLiteral("*.tp"));
        shown->File1()->setEnabled(true);
        shown->MakeDir()->hide();
        break;
    default:
        break;
    }
}

} // namespace vuk
