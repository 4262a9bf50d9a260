#pragma once

#include <QByteArray>
#include <QString>

namespace vuk {

// Natural order without regard to case: "img2" before "img10", "IMG3" between them. Names
// equal but for case or leading zeros ("img02", "img2") are ordered by their exact text,
// so the order is total. Negative, zero or positive, like QString::compare.
int naturalCompare(const QString &a, const QString &b);

// The order of a folder's names, each shown as `text` and held as `bytes`: natural order of
// the text, and, for two names that read alike (a UTF-8 and a code page 932 spelling), of
// their bytes.
bool naturalNameLess(const QString &aText, const QByteArray &aBytes, const QString &bText,
                     const QByteArray &bBytes);

} // namespace vuk
