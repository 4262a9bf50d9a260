#pragma once

#include <QString>

namespace vuk {

// Natural order without regard to case: "img2" before "img10", "IMG3" between them. Names
// equal but for case or leading zeros ("img02", "img2") are ordered by their exact text,
// so the order is total. Negative, zero or positive, like QString::compare.
int naturalCompare(const QString &a, const QString &b);

} // namespace vuk
