#include "core/recordtext.h"

// Local
#include "core/cp932.h"
#include "core/utf8.h"

namespace vuk {

namespace {

constexpr QByteArrayView Utf8Mark("\xEF\xBB\xBF");

} // namespace

std::optional<QByteArray> encodeRecordText(const QString &text)
{
    if (std::optional<QByteArray> cp932 = encodeCp932(text))
        return cp932;
    // toUtf8 replaces lone surrogates; reading back strictly also keeps a leading U+FEFF,
    // which QString::fromUtf8 would drop.
    const QByteArray utf8 = text.toUtf8();
    if (decodeUtf8Strict(utf8) != text)
        return std::nullopt;
    return Utf8Mark.toByteArray() + utf8;
}

std::optional<QString> decodeRecordText(const QByteArray &bytes)
{
    // The mark is stripped here rather than by the decoder, so that a text that itself
    // begins with U+FEFF keeps it.
    if (bytes.startsWith(Utf8Mark))
        return decodeUtf8Strict(bytes.sliced(Utf8Mark.size()));
    if (std::optional<QString> cp932 = decodeCp932(bytes))
        return cp932;
    return decodeUtf8Strict(bytes);
}

} // namespace vuk
