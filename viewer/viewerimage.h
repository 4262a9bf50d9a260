#pragma once

#include "imaging/imageload.h"
#include "viewer/viewerfit.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace vuk {

// One album image asked of the viewer's worker: its recorded path, the record file of an
// album opened from its files (empty otherwise), and the box to fit it into; where `fit` is
// given, the box that it holds once the picture has been decoded (at most `box`).
struct ViewerRequest
{
    int16_t index = 0;
    QString recordedPath;
    QByteArray recordFile;
    QSize box;
    std::shared_ptr<ViewerFit> fit;
};

// The worker gives back the picture fitted into the box, or the reason it cannot be shown.
using ViewerReader = std::function<ImageLoad(const ViewerRequest &request)>;

// Finds the file of the recorded path (the path itself, else the file of that name beside
// the record file) and loads it for display, fitted into the box (the fit's, once decoded),
// in the colours of the screen's ICC profile where the X server publishes one (else sRGB).
// Runs on a worker thread: on a dead network mount it may not return for a long time.
ImageLoad readViewerImage(const ViewerRequest &request);

// The message for an image that cannot be shown: its recorded path and the reason.
QString viewerFailureText(const QString &recordedPath, const QString &reason);

} // namespace vuk
