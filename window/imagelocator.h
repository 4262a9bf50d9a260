#pragma once

// Qt
#include <QByteArray>
#include <QSet>
#include <QString>

// Std
#include <memory>
#include <optional>

namespace vuk {

// Where an album image is now: the file of its recorded path, or the file of its name
// beside the record of an album opened from its files (findRecordedFile), as the file
// system's bytes; none when neither names a file.
using FoundImage = std::optional<QByteArray>;

// Finds album images on disc for what the window says of them (a cell's tooltip, a drag),
// off the GUI thread: a recorded path on a dead network mount must not freeze the window.
// Each lookup runs on a thread of its own while the caller waits a moment, the window
// painting meanwhile; a lookup that has not ended by then is given up, its thread left to
// end when it will, and the same path is not looked up again while it runs. GUI thread
// only.
class ImageLocator
{
public:
    // Long enough for any disc that answers, short enough not to be noticed.
    static constexpr int WaitMs = 300;

    ImageLocator();
    ~ImageLocator();
    ImageLocator(const ImageLocator &) = delete;
    ImageLocator &operator=(const ImageLocator &) = delete;

    // Where the image recorded as `recordedPath` is, in an album opened from `recordFile`
    // (empty for another album); nothing when that is not known within `waitMs`.
    std::optional<FoundImage> locate(const QString &recordedPath, const QByteArray &recordFile,
                                     int waitMs = WaitMs);

private:
    // The lookups still running, by path; shared with their threads' results, which may
    // come after the locator is gone.
    std::shared_ptr<QSet<QString>> m_running;
};

} // namespace vuk
