#include "dialog/okcommand.h"

// Local
#include "dialog/dialog.h"
#include "dialog/dialogmodes.h"
#include "widgets/errorbox.h"
#include "window/mainfrm.h"

// Qt
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace vuk {

namespace {

// The busy pointer on the main window for the whole job. (A pointer set for the whole
// application would outlive the job and hide every later busy pointer.)
class BusyPointer
{
public:
    explicit BusyPointer(QWidget &window)
        : m_window(window), m_hadCursor(window.testAttribute(Qt::WA_SetCursor)),
          m_previous(window.cursor())
    {
        m_window.setCursor(Qt::WaitCursor);
    }
    ~BusyPointer()
    {
        if (m_hadCursor)
            m_window.setCursor(m_previous);
        else
            m_window.unsetCursor();
    }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    QWidget &m_window;
    bool m_hadCursor;
    QCursor m_previous;
};

class JobRunning
{
public:
    explicit JobRunning(MainFrm &mainFrm) : m_mainFrm(mainFrm) { m_mainFrm.setJobRunning(true); }
    ~JobRunning() { m_mainFrm.setJobRunning(false); }
    JobRunning(const JobRunning &) = delete;
    JobRunning &operator=(const JobRunning &) = delete;

private:
    MainFrm &m_mainFrm;
};

class Flag
{
public:
    explicit Flag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Flag() { m_flag = false; }
    Flag(const Flag &) = delete;
    Flag &operator=(const Flag &) = delete;

private:
    bool &m_flag;
};

} // namespace

void waitHandlingEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

OkCommand::OkCommand(Sengen &sengen, MainFrm &mainFrm) : m_sengen(sengen), m_mainFrm(mainFrm) {}

void OkCommand::setErrorHandler(ErrorHandler handler)
{
    m_errorHandler = std::move(handler);
}

void OkCommand::run(DiaLog &dialog)
{
    // A double-click in the file list can arrive while the job yields or a check asks.
    if (m_running)
        return;
    const Flag running(m_running);
    const DialogModeSettings &mode = dialogModeSettings(m_sengen.DlgMode);
    QPointer<DiaLog> guard(&dialog);
    if (const OkCheck check = mode.check ? m_jobs.*mode.check : OkCheck(); check && !check(dialog))
        return;
    if (!guard)
        return;
    const OkJob job = mode.job ? m_jobs.*mode.job : OkJob();
    runFramed(guard, [&] {
        if (job && guard)
            job(*guard);
    });
    if (guard)
        guard->unload();
}

void OkCommand::runJob(const std::function<void()> &job)
{
    if (m_running)
        return;
    const Flag running(m_running);
    runFramed(nullptr, job);
}

// The prologue (commands refused, busy pointer, `dialog` hidden, one yield), the job, and
// the pointer and the commands back however the job ends.
void OkCommand::runFramed(DiaLog *dialog, const std::function<void()> &job)
{
    const JobRunning refused(m_mainFrm);
    const BusyPointer busy(m_mainFrm);
    if (dialog)
        dialog->hide();
    QCoreApplication::processEvents();
    try {
        // Exit chosen at the yield ends the program before any job starts.
        if (!m_mainFrm.exitRequested())
            job();
    } catch (const OkError &error) {
        if (m_errorHandler)
            m_errorHandler(error);
        else
            showWarning(&m_mainFrm, error.message());
    }
}

} // namespace vuk
