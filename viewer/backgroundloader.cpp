/*
 * Keeps one read in flight: request() starts it or parks it in m_waiting, start() runs the reader
 * on a detached thread, and done() starts a parked request and then reports the finished one.
 * Workers reach the loader only through post(), so m_running and m_waiting stay on the GUI thread
 * and need no lock.
 */
#include "viewer/backgroundloader.h"

#include <QCoreApplication>

#include <system_error>
#include <thread>

namespace vuk {

BackgroundLoader::BackgroundLoader(ViewerReader reader, QObject *parent)
    : QObject(parent), m_reader(std::move(reader)),
      m_self(std::make_shared<BackgroundLoader *>(this))
{
}

BackgroundLoader::~BackgroundLoader()
{
    m_self.reset();
}

void BackgroundLoader::request(const ViewerRequest &request)
{
    if (m_running)
        m_waiting = request;
    else
        start(request);
}

void BackgroundLoader::post(const std::weak_ptr<BackgroundLoader *> &self,
                            std::function<void(BackgroundLoader &)> action)
{
    // Through the application object, which outlives every loader; the loader itself may be
    // gone by then.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [self, action = std::move(action)] {
                if (const std::shared_ptr<BackgroundLoader *> loader = self.lock())
                    action(**loader);
            },
            Qt::QueuedConnection);
}

void BackgroundLoader::start(const ViewerRequest &request)
{
    m_running = true;
    const std::weak_ptr<BackgroundLoader *> self = m_self;
    // Registered before the thread starts, so the callback is in place when decoding ends.
    if (request.fit)
        request.fit->onDecoded([self, index = request.index] {
            post(self, [index](BackgroundLoader &loader) { emit loader.decoded(index); });
        });
    // The worker owns copies of the request and the reader, since the loader may go before it
    // ends.
    const auto work = [self, request, reader = m_reader] {
        ImageLoad image = reader(request);
        post(self, [request, image = std::move(image)](BackgroundLoader &loader) {
            loader.done(request, image);
        });
    };
    // A detached thread: nobody may have to wait for a read that never returns.
    try {
        std::thread(work).detach();
    } catch (const std::system_error &) {
        // Queued, so that finished never comes before request() has returned.
        QMetaObject::invokeMethod(
            this,
            [this, request] {
                done(request, {QImage(), QSize(), QStringLiteral("読み込みを始められません")});
            },
            Qt::QueuedConnection);
    }
}

void BackgroundLoader::done(const ViewerRequest &request, const ImageLoad &image)
{
    m_running = false;
    if (m_waiting) {
        // Copied out first, as start() takes a reference and the reset destroys the original.
        const ViewerRequest next = *m_waiting;
        m_waiting.reset();
        start(next);
    }
    // Sent even when a newer read has just begun; PicFrm::loaded() drops it by its index.
    emit finished(request, image);
}

} // namespace vuk
