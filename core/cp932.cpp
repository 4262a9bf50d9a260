#include "core/cp932.h"

// Local
#include "core/utf8.h"

// Std
#include <algorithm>

// System
#include <cerrno>
#include <iconv.h>

namespace vuk {

namespace {

// One iconv handle per conversion: handles carry state and must not be shared between
// threads, and opening one is cheap once glibc has loaded the module.
class Iconv
{
public:
    Iconv(const char *to, const char *from) : m_handle(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (m_handle != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_handle);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    // The whole input converted, or nothing when any byte or character fails.
    std::optional<QByteArray> convert(const QByteArray &input)
    {
        if (m_handle == reinterpret_cast<iconv_t>(-1))
            return std::nullopt;
        QByteArray output;
        output.resize(input.size() * 2 + 16);
        char *in = const_cast<char *>(input.constData());
        size_t inLeft = size_t(input.size());
        size_t done = 0;
        bool flushing = false; // a last call without input ends any pending shift state
        for (;;) {
            char *out = output.data() + done;
            size_t outLeft = size_t(output.size()) - done;
            const size_t rc = flushing ? iconv(m_handle, nullptr, nullptr, &out, &outLeft)
                                       : iconv(m_handle, &in, &inLeft, &out, &outLeft);
            done = size_t(out - output.data());
            if (rc == size_t(-1)) {
                if (errno != E2BIG)
                    return std::nullopt; // EILSEQ: no mapping; EINVAL: cut-off multibyte tail
                output.resize(output.size() * 2);
                continue;
            }
            if (flushing)
                break;
            flushing = true;
        }
        output.resize(qsizetype(done));
        return output;
    }

private:
    iconv_t m_handle;
};

// The five single bytes that glibc leaves unmapped and Windows reads as characters of their
// own: 0x80 as U+0080, 0xA0 and 0xFD to 0xFF as U+F8F0 to U+F8F3. Names written on Windows
// hold them, so a record with them is read, and written back to the same bytes.
struct ExtraByte
{
    char byte;
    char16_t character;
};
constexpr ExtraByte ExtraBytes[] = {
    {'\x80', u'\u0080'}, {'\xA0', u'\uF8F0'}, {'\xFD', u'\uF8F1'},
    {'\xFE', u'\uF8F2'}, {'\xFF', u'\uF8F3'},
};

char16_t characterOfByte(char byte)
{
    for (const ExtraByte &extra : ExtraBytes)
        if (extra.byte == byte)
            return extra.character;
    return 0;
}

std::optional<char> byteOfCharacter(QChar c)
{
    for (const ExtraByte &extra : ExtraBytes)
        if (extra.character == c.unicode())
            return extra.byte;
    return std::nullopt;
}

// The first byte of a two-byte character; its second byte may be 0x80 or 0xA0.
bool isLeadByte(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

std::optional<QString> decodeByIconv(Iconv &iconv, const QByteArray &bytes)
{
    const std::optional<QByteArray> utf8 = iconv.convert(bytes);
    if (!utf8)
        return std::nullopt;
    return decodeUtf8Strict(*utf8);
}

} // namespace

std::optional<QString> decodeCp932(const QByteArray &bytes)
{
    Iconv iconv("UTF-8", "CP932");
    QString text;
    qsizetype start = 0; // of the bytes not yet decoded
    for (qsizetype at = 0; at < bytes.size();) {
        if (isLeadByte(bytes[at])) {
            at += 2; // iconv judges the pair, or the lead byte left at the end
            continue;
        }
        const char16_t extra = characterOfByte(bytes[at]);
        ++at;
        if (!extra)
            continue;
        const std::optional<QString> before =
            decodeByIconv(iconv, bytes.sliced(start, at - 1 - start));
        if (!before)
            return std::nullopt;
        text += *before + QChar(extra);
        start = at;
    }
    const std::optional<QString> rest = decodeByIconv(iconv, bytes.sliced(start));
    if (!rest)
        return std::nullopt;
    return text + *rest;
}

bool usesCp932ExtraBytes(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return byteOfCharacter(c).has_value(); });
}

std::optional<QByteArray> encodeCp932(const QString &text)
{
    // Lone surrogates would be replaced on the way to UTF-8.
    if (QString::fromUtf8(text.toUtf8()) != text)
        return std::nullopt;
    Iconv iconv("CP932", "UTF-8");
    QByteArray bytes;
    qsizetype start = 0; // of the text not yet encoded
    for (qsizetype at = 0; at <= text.size(); ++at) {
        const std::optional<char> extra =
            at < text.size() ? byteOfCharacter(text[at]) : std::nullopt;
        if (at < text.size() && !extra)
            continue;
        const std::optional<QByteArray> part =
            iconv.convert(text.sliced(start, at - start).toUtf8());
        if (!part)
            return std::nullopt;
        bytes += *part;
        if (extra)
            bytes += *extra;
        start = at + 1;
    }
    // glibc also maps some look-alikes one way (〜 U+301C and ¥ U+00A5 to the bytes of ～
    // and \); such a character has no CP932 form of its own, so only a lossless result counts.
    if (decodeCp932(bytes) != text)
        return std::nullopt;
    return bytes;
}

} // namespace vuk
