#include "core/recordtext.h"

// Local
#include "core/cp932.h"
#include "core/utf8.h"

namespace vuk {

std::optional<QByteArray> encodeRecordText(const QString &text)
{
    if (std::optional<QByteArray> cp932 = encodeCp932(text))
        return cp932;
    const QByteArray utf8 = text.toUtf8();
    if (QString::fromUtf8(utf8) != text)
        return std::nullopt;
    return utf8;
}

std::optional<QString> decodeRecordText(const QByteArray &bytes)
{
    const std::optional<QString> utf8 = decodeUtf8Strict(bytes);
    if (utf8 && !encodeCp932(*utf8))
        return utf8;
    if (std::optional<QString> cp932 = decodeCp932(bytes))
        return cp932;
    return utf8;
}

} // namespace vuk
