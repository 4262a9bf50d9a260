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
// jobs of the modes.
class DialogController : public QObject, public DialogHost
{
    Q_OBJECT

public:
    DialogController(Sengen &sengen, MainFrm &mainFrm);
    ~DialogController() override;

    // The mode's settings (dialogModeSettings). A shown dialog takes them in place: Text1
    // and OK keep their state, and what the mode does not set stays as it is.
    void applyDialogMode(DialogMode mode) override;

    // The jobs that OK runs in the modes.
    OkJobs &jobs() { return m_okCommand.jobs(); }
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
