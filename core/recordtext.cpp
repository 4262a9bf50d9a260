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
    // Code page 932 only where it reads back as this text: not "ﾃ\uF8F0", whose bytes
    // C3 A0 are read as the "à" of older albums.
    if (std::optional<QByteArray> cp932 = encodeCp932(text);
        cp932 && decodeRecordText(*cp932) == text)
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
    const std::optional<QString> cp932 = decodeCp932(bytes);
    if (cp932 && !usesCp932ExtraBytes(*cp932))
        return cp932;
    // Older albums hold UTF-8 unmarked, whose continuation bytes 80 and A0 are single
    // bytes of code page 932 too; text that is not UTF-8 can only be code page 932.
    if (std::optional<QString> utf8 = decodeUtf8Strict(bytes))
        return utf8;
    return cp932;
}

} // namespace vuk
