/*
 * Writes each byte as a three-digit octal printf escape, so 0xFF becomes \377, inside a quoted
 * command substitution.
 */
#include "tests/support/shellfixtures.h"

namespace vuk::test {

QString shellBytes(const QByteArray &bytes)
{
    QString format;
    for (const char c : bytes)
        format += QStringLiteral("\\%1").arg(uint(uchar(c)), 3, 8, QLatin1Char('0'));
    return QStringLiteral("\"$(printf '%1')\"").arg(format);
}

} // namespace vuk::test
