#include "core/naturalcompare.h"

namespace vuk {

namespace {

// Only ASCII digits form numbers: a full-width digit sorts as a character.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

qsizetype digitRunEnd(const QString &s, qsizetype from)
{
    while (from < s.size() && isDigit(s[from]))
        ++from;
    return from;
}

qsizetype skipZeros(const QString &s, qsizetype from, qsizetype end)
{
    while (from < end && s[from] == QLatin1Char('0'))
        ++from;
    return from;
}

int sign(qsizetype v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Digit runs compare by value, everything else by case-folded character. A digit run
// meeting a character compares as its first digit would, which is consistent because no
// other character falls between '0' and '9'.
int compareIgnoringCase(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const qsizetype ie = digitRunEnd(a, i);
            const qsizetype je = digitRunEnd(b, j);
            const qsizetype ia = skipZeros(a, i, ie);
            const qsizetype jb = skipZeros(b, j, je);
            if (ie - ia != je - jb)
                return sign((ie - ia) - (je - jb));
            for (qsizetype k = 0; k < ie - ia; ++k) {
                if (a[ia + k] != b[jb + k])
                    return sign(a[ia + k].unicode() - b[jb + k].unicode());
            }
            i = ie;
            j = je;
            continue;
        }
        const char16_t ca = a[i].toCaseFolded().unicode();
        const char16_t cb = b[j].toCaseFolded().unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    return sign((a.size() - i) - (b.size() - j));
}

} // namespace

int naturalCompare(const QString &a, const QString &b)
{
    if (const int order = compareIgnoringCase(a, b))
        return order;
    // "img02" and "img2", "IMG2" and "img2" are equal above; the exact text decides, so
    // the order is total and the same on every run.
    return sign(a.compare(b, Qt::CaseSensitive));
}

bool naturalNameLess(const QString &aText, const QByteArray &aBytes, const QString &bText,
                     const QByteArray &bBytes)
{
    const int order = naturalCompare(aText, bText);
    return order != 0 ? order < 0 : aBytes < bBytes;
}

} // namespace vuk
