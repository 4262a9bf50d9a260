#pragma once

#include "core/sengen.h"
#include "files/ui/okerror.h"

#include <QMap>

#include <functional>

namespace vuk {

class DiaLog;
class MainFrm;

// The frame of the dialog's OK command `com_OK_Click`: the prologue (busy pointer on the
// main window, dialog hidden, one yield), the job registered for `DlgMode`, and the
// epilogue (pointer back, dialog unloaded). The main window's dialog commands are refused
// while a job runs. The pointer and the refusal are undone however the job ends.
class OkCommand
{
public:
    // A job reads the dialog: Dir1's path, File1's entries, Text1's text. It may yield to the
    // event loop; it reports a failure by throwing OkError.
    using Job = std::function<void(DiaLog &)>;
    using ErrorHandler = std::function<void(DiaLog &, const OkError &)>;

    OkCommand(Sengen &sengen, MainFrm &mainFrm);

    // Mode 1 import, 2 save, 3 open; a mode without a job goes straight to the epilogue.
    void setJob(int mode, Job job);
    // Called when a job throws OkError, before the epilogue; by default a message box.
    void setErrorHandler(ErrorHandler handler);

    bool running() const { return m_running; }
    void run(DiaLog &dialog);

private:
    Sengen &m_sengen;
    MainFrm &m_mainFrm;
    QMap<int, Job> m_jobs;
    ErrorHandler m_errorHandler;
    bool m_running = false;
};

} // namespace vuk
