#include "window/imagelocator.h"

// Local
#include "core/recordedpath.h"

// Qt
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

// Std
#include <system_error>
#include <thread>

namespace vuk {

ImageLocator::ImageLocator() : m_running(std::make_shared<QSet<QString>>()) {}

ImageLocator::~ImageLocator() = default;

std::optional<FoundImage> ImageLocator::locate(const QString &recordedPath,
                                               const QByteArray &recordFile, int waitMs)
{
    const QString key = recordedPath + QChar(0) + QString::fromLatin1(recordFile.toHex());
    if (!QCoreApplication::instance() || m_running->contains(key))
        return std::nullopt;

    // What the thread found, handed over on the GUI thread: the wait's loop is gone by then
    // when the lookup took too long.
    struct Answer
    {
        std::optional<FoundImage> found;
        QPointer<QEventLoop> loop;
    };
    const auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    const std::weak_ptr<QSet<QString>> running = m_running;
    const auto work = [=] {
        FoundImage found = findRecordedFile(recordedPath, recordFile);
        // Through the application object, which outlives the locator and the wait.
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [=, found = std::move(found)] {
                if (const std::shared_ptr<QSet<QString>> set = running.lock())
                    set->remove(key);
                answer->found = found;
                if (answer->loop)
                    answer->loop->quit();
            },
            Qt::QueuedConnection);
    };
    m_running->insert(key);
    try {
        // A detached thread: nobody may have to wait for a disc that never answers.
        std::thread(work).detach();
    } catch (const std::system_error &) {
        m_running->remove(key);
        return std::nullopt;
    }
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return answer->found;
}

} // namespace vuk
