#pragma once

#include "viewer/viewerimage.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace vuk {

// Runs the viewer's reads off the GUI thread, each on a thread of its own, one at a time:
// a request made while a read runs waits, and a newer request takes the place of a waiting
// one, so that holding down a key does not start a read per key press. A read that does
// not return (a path on a dead network mount) holds up only the later requests of this
// loader; once the loader is gone its result is dropped when it comes.
// The loader lives on the GUI thread and says `decoded` (for a request with a fit, once its
// picture has been decoded and only the fit remains) and `finished` there.
class BackgroundLoader : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundLoader(ViewerReader reader, QObject *parent = nullptr);
    ~BackgroundLoader() override;

    void request(const ViewerRequest &request);

signals:
    void decoded(int16_t index);
    void finished(const ViewerRequest &request, const ImageLoad &image);

private:
    void start(const ViewerRequest &request);
    void done(const ViewerRequest &request, const ImageLoad &image);
    // Runs `action` on the GUI thread, with the loader, if it is still there by then.
    static void post(const std::weak_ptr<BackgroundLoader *> &self,
                     std::function<void(BackgroundLoader &)> action);

    ViewerReader m_reader;
    // What a worker's result finds this loader by; reset (on the GUI thread) when the
    // loader goes, so that a late result finds nothing.
    std::shared_ptr<BackgroundLoader *> m_self;
    bool m_running = false;
    std::optional<ViewerRequest> m_waiting;
};

} // namespace vuk
