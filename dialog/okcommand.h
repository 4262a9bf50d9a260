#pragma once

#include "core/sengen.h"
#include "dialog/okerror.h"

#include <functional>

namespace vuk {

class DiaLog;
class MainFrm;

// A job's wait of `ms` milliseconds (for the lock of an album that another VukImg is
// writing) that keeps the window painting: timers and paint events are handled, user input
// waits until the job is done. GUI thread only.
void waitHandlingEvents(int ms);

// A job of the dialog's OK command reads the dialog: Dir1's path, File1's entries, Text1's
// text. It may yield to the event loop; it reports a failure by throwing OkError.
using OkJob = std::function<void(DiaLog &)>;
// Runs before the prologue with the dialog shown, and may ask the user; false keeps the
// dialog as it is and runs nothing more.
using OkCheck = std::function<bool(DiaLog &)>;

// The jobs of the OK command and their checks, as the program gives them. Which of them a
// mode runs is its row of the mode table (dialogmodes.h); an empty one runs nothing.
struct OkJobs
{
    OkJob importFolder;
    OkCheck saveCheck;
    OkJob save;
    OkCheck openCheck;
    OkJob open;
};

// The frame of the dialog's OK command `com_OK_Click`: the check of the mode, if it has one,
// with the dialog still shown; the prologue (busy pointer on the main window, dialog
// hidden, one yield); the job of the mode; and the epilogue (pointer back, dialog
// unloaded). The mode is the one `DlgMode` holds when OK is pressed. The main
// window's dialog commands are refused from the prologue on, its yield included, so a
// command chosen there neither runs nor changes the job. The pointer and the refusal are
// undone however the job ends.
class OkCommand
{
public:
    using ErrorHandler = std::function<void(const OkError &)>;

    OkCommand(Sengen &sengen, MainFrm &mainFrm);

    // A mode without a job goes straight to the epilogue.
    OkJobs &jobs() { return m_jobs; }
    // Called when a job throws OkError, before the epilogue; by default a message box.
    void setErrorHandler(ErrorHandler handler);

    bool running() const { return m_running; }
    void run(DiaLog &dialog);
    // Runs `job`, given its target without the dialog (the program's argument, a drop), in
    // the same frame: the commands refused, the busy pointer, one yield, an OkError shown by
    // the error handler. A dialog that is shown stays as it is. Nothing is run while the
    // command runs already.
    void runJob(const std::function<void()> &job);

private:
    void runFramed(DiaLog *dialog, const std::function<void()> &job);

    Sengen &m_sengen;
    MainFrm &m_mainFrm;
    OkJobs m_jobs;
    ErrorHandler m_errorHandler;
    bool m_running = false;
};

} // namespace vuk
