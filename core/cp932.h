#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vuk {

// Windows code page 932 (not plain Shift_JIS: ～ U+FF5E is 81 60 here), strict both ways.
// encodeCp932 fails when any character has no CP932 form; decodeCp932 fails on bytes that
// are not valid CP932. Thread-safe.
std::optional<QByteArray> encodeCp932(const QString &text);
std::optional<QString> decodeCp932(const QByteArray &bytes);

} // namespace vuk
