/*
 * Joins the file lookup, the screen profile and the image loader into one read.
 */
#include "viewer/viewerimage.h"

#include "core/recordedpath.h"
#include "viewer/screenprofile.h"

namespace vuk {

ImageLoad readViewerImage(const ViewerRequest &request)
{
    const std::optional<QByteArray> file =
        findRecordedFile(request.recordedPath, request.recordFile);
    if (!file)
        return {QImage(), QSize(), QStringLiteral("ファイルが見つかりません")};
    // In the screen's own colours where the X server says what they are.
    const std::function<QSize()> decoded = [&request] { return request.fit->decoded(); };
    // Without a fit an empty function is passed, so the lambda never dereferences a null `fit`.
    return loadImageForDisplay(*file, request.box, screenIccProfile(),
                               request.fit ? decoded : std::function<QSize()>());
}

QString viewerFailureText(const QString &recordedPath, const QString &reason)
{
    // Both markers are replaced in one pass, so a path containing "%2" stays as it is.
    return QStringLiteral("次の画像を表示できません。\n%1\n\n%2").arg(recordedPath, reason);
}

} // namespace vuk
