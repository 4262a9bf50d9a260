#pragma once

// Qt
#include <QByteArray>

// Std
#include <cstdint>

namespace vuk {

// The 32-bit FNV-1a hash: small, and the same in every run and on every machine, which a
// name written to disk and recognised later needs.
inline uint32_t fnv1a(const QByteArray &bytes)
{
    uint32_t hash = 2166136261u;
    for (const char c : bytes) {
        hash ^= uint8_t(c);
        hash *= 16777619u;
    }
    return hash;
}

} // namespace vuk
