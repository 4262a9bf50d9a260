#pragma once

#include "core/sengen.h"
#include "dialog/okcommand.h"
#include "window/dialoghost.h"

#include <QObject>
#include <QPointer>

namespace vuk {

class DiaLog;
class MainFrm;

// The file dialog behind the main window's Open, Save and folder search: loads `DiaLog`
// when it is not loaded and applies the mode's settings, and owns the OK command with the
// jobs registered for the modes.
class DialogController : public QObject, public DialogHost
{
    Q_OBJECT

public:
    DialogController(Sengen &sengen, MainFrm &mainFrm);
    ~DialogController() override;

    // Open: pattern "*.tp", File1 enabled, MakeDir hidden. Save: pattern "*.bmp", File1
    // disabled, MakeDir shown. Folder search: File1 disabled, the rest as loaded. A shown
    // dialog takes the settings in place: Text1 and OK keep their state.
    void applyDialogMode(int16_t mode) override;

    void setJob(int mode, OkCommand::Job job) { m_okCommand.setJob(mode, std::move(job)); }
    void setCheck(int mode, OkCommand::Check check)
    {
        m_okCommand.setCheck(mode, std::move(check));
    }
    void setErrorHandler(OkCommand::ErrorHandler handler)
    {
        m_okCommand.setErrorHandler(std::move(handler));
    }
    // A job whose target is given without the dialog, run as OK runs the modes' jobs
    // (OkCommand::runJob).
    void runJob(const std::function<void()> &job) { m_okCommand.runJob(job); }

    // The loaded dialog; null when it is unloaded.
    DiaLog *dialog() const;

private:
    Sengen &m_sengen;
    OkCommand m_okCommand;
    QPointer<DiaLog> m_dialog;
};

} // namespace vuk
