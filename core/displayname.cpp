#include "core/displayname.h"

// Local
#include "core/cp932.h"
#include "core/utf8.h"

// Qt
#include <QStringList>

namespace vuk {

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at `at` and its code point in `c`; 0 for a
// byte that starts none (stray continuation, overlong form, surrogate, past U+10FFFF, cut).
int utf8Sequence(const QByteArray &bytes, qsizetype at, char32_t &c)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    int length = 0;
    unsigned char low = 0x80; // the range of the second byte, narrower for some leads
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + length > bytes.size() || byte(1) < low || byte(1) > high)
        return 0;
    c = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if (!isContinuation(byte(i)))
            return 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    return length;
}

// QString::fromUcs4 would drop a U+FEFF at the start, as a byte-order mark.
void appendCodePoint(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

QString hexEscape(char prefix, uint value, int digits)
{
    return QStringLiteral("\\%1%2")
        .arg(QLatin1Char(prefix))
        .arg(value, digits, 16, QLatin1Char('0'));
}

// The bytes' valid UTF-8 runs passed through `shown`, each other byte as \xHH.
QString withInvalidBytesEscaped(const QByteArray &bytes, QString (*shown)(const QString &))
{
    QString out;
    QString run;
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t c = 0;
        if (const int length = utf8Sequence(bytes, at, c); length > 0) {
            appendCodePoint(run, c);
            at += length;
            continue;
        }
        out += shown(run);
        run.clear();
        out += hexEscape('x', static_cast<unsigned char>(bytes[at]), 2);
        ++at;
    }
    return out + shown(run);
}

QString asItIs(const QString &text)
{
    return text;
}

} // namespace

std::optional<QString> decodeFileName(const QByteArray &bytes)
{
    if (std::optional<QString> utf8 = decodeUtf8Strict(bytes))
        return utf8;
    std::optional<QString> cp932 = decodeCp932(bytes);
    // Some characters have two codes in code page 932 (ED 40 and FA 5C); a name in the one
    // that is not written back would not open the file again. A name with the single bytes
    // 80, A0 or FD to FF is far likelier Latin-1 or damage than one from Windows: it is
    // shown escaped, not as private-use characters.
    if (cp932 && !usesCp932ExtraBytes(*cp932) && encodeCp932(*cp932) == bytes)
        return cp932;
    return std::nullopt;
}

std::optional<QString> decodePath(const QByteArray &path)
{
    QStringList components;
    for (const QByteArray &component : path.split('/')) {
        std::optional<QString> text = decodeFileName(component);
        if (!text)
            return std::nullopt;
        components.append(*text);
    }
    return components.join(QLatin1Char('/'));
}

QString escapedName(const QByteArray &bytes)
{
    return withInvalidBytesEscaped(bytes, asItIs);
}

QString shownName(const QByteArray &bytes)
{
    std::optional<QString> text = decodeFileName(bytes);
    return text ? *text : escapedName(bytes);
}

QString shownPath(const QByteArray &path)
{
    QStringList components;
    for (const QByteArray &component : path.split('/'))
        components.append(shownName(component));
    return components.join(QLatin1Char('/'));
}

bool isTerminalControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString terminalText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\\')
            out += QStringLiteral("\\\\");
        else if (isTerminalControl(c))
            out += c < 0x80 ? hexEscape('x', c, 2) : hexEscape('u', c, 4);
        else
            appendCodePoint(out, c);
    }
    return out;
}

QString terminalName(const QByteArray &bytes)
{
    QStringList components;
    for (const QByteArray &component : bytes.split('/')) {
        const std::optional<QString> text = decodeFileName(component);
        components.append(text ? terminalText(*text)
                               : withInvalidBytesEscaped(component, terminalText));
    }
    return components.join(QLatin1Char('/'));
}

} // namespace vuk
