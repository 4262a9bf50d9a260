/*
 * Serves a viewer request in two steps, lookup then load; a failed lookup returns a null picture
 * with an error text, and no load is attempted.
 */
#include "viewer/viewerimage.h"

#include "core/recordedpath.h"

namespace vuk {

ImageLoad readViewerImage(const ViewerRequest &request)
{
    const std::optional<QByteArray> file =
        findRecordedFile(request.recordedPath, request.recordFile);
    if (!file)
        return {QImage(), QSize(), QStringLiteral("ファイルが見つかりません")};
    return loadImageForDisplay(*file, request.box);
}

QString viewerFailureText(const QString &recordedPath, const QString &reason)
{
    return QStringLiteral("次の画像を表示できません。\n%1\n\n%2").arg(recordedPath, reason);
}

} // namespace vuk
