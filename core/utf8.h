#pragma once

// Qt
#include <QByteArray>
#include <QString>

// Std
#include <optional>

namespace vuk {

// The text of bytes that are wholly valid UTF-8, a leading U+FEFF kept as text; nothing
// for any invalid, overlong or surrogate sequence, and for bytes that end inside a
// character.
std::optional<QString> decodeUtf8Strict(const QByteArray &bytes);

} // namespace vuk
