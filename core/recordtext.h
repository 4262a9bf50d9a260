#pragma once

// Qt
#include <QByteArray>
#include <QString>

// Std
#include <optional>

namespace vuk {

// One string of the album record as its bytes. Code page 932 wherever it holds the text,
// which is what Japanese systems wrote; otherwise UTF-8, the only lossless form left
// (café.jpg, emoji). Nothing when the text is not valid UTF-16 (a lone surrogate).
std::optional<QByteArray> encodeRecordText(const QString &text);

// Bytes that are valid UTF-8 and hold a character code page 932 lacks are UTF-8; all other
// bytes are code page 932, and UTF-8 again only when they are not valid code page 932.
// Nothing when the bytes are neither.
std::optional<QString> decodeRecordText(const QByteArray &bytes);

} // namespace vuk
