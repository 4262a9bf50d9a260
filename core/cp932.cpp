#include "core/cp932.h"

// Local
#include "core/utf8.h"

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

} // namespace

std::optional<QString> decodeCp932(const QByteArray &bytes)
{
    const std::optional<QByteArray> utf8 = Iconv("UTF-8", "CP932").convert(bytes);
    if (!utf8)
        return std::nullopt;
    return decodeUtf8Strict(*utf8);
}

std::optional<QByteArray> encodeCp932(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // Lone surrogates would be replaced on the way to UTF-8.
    if (QString::fromUtf8(utf8) != text)
        return std::nullopt;
    std::optional<QByteArray> bytes = Iconv("CP932", "UTF-8").convert(utf8);
    // glibc also maps some look-alikes one way (〜 U+301C and ¥ U+00A5 to the bytes of ～
    // and \); such a character has no CP932 form of its own, so only a lossless result counts.
    if (!bytes || decodeCp932(*bytes) != text)
        return std::nullopt;
    return bytes;
}

} // namespace vuk
