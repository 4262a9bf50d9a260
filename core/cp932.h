#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vuk {

// Windows code page 932 as Windows reads it (not plain Shift_JIS: ～ U+FF5E is 81 60 here,
// and the single bytes 80, A0, FD, FE and FF are U+0080 and U+F8F0 to U+F8F3), strict both
// ways. encodeCp932 fails when any character has no CP932 form; decodeCp932 fails on bytes
// that are not valid CP932. Thread-safe.
std::optional<QByteArray> encodeCp932(const QString &text);
std::optional<QString> decodeCp932(const QByteArray &bytes);

// Whether `text` holds a character of one of those five single bytes.
bool usesCp932ExtraBytes(const QString &text);

} // namespace vuk
