#pragma once

// Qt
#include <QByteArray>

// Std
#include <cstdint>

namespace vuk {

// Lower-case hex digits, the form of the hashes and random parts that album files carry in
// their names and journals.
inline QByteArray hex8(uint32_t value)
{
    return QByteArray::number(value, 16).rightJustified(8, '0');
}

inline bool isLowerHex(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace vuk
