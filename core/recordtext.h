#pragma once

// Qt
#include <QByteArray>
#include <QString>

// Std
#include <optional>

namespace vuk {

// One string of the album record as its bytes. Code page 932 wherever it holds the text and
// reads back as it, which is what Japanese systems wrote; otherwise the mark EF BB BF and the text
// in UTF-8 (café.jpg, emoji). 0xEF leads no character of code page 932, so the mark tells the two
// apart even where the same bytes are valid in both (ﾃｱ is C3 B1, "ñ" in UTF-8). Nothing
// when the text is not valid UTF-16 (a lone surrogate).
std::optional<QByteArray> encodeRecordText(const QString &text);

// Bytes that begin with the mark are the UTF-8 after it, strictly; all other bytes are code
// page 932, and UTF-8 only when they are not valid code page 932 without its single bytes
// 80, A0 and FD to FF (which Windows reads, and UTF-8 holds as 80 and A0). Nothing when the
// bytes are none of these.
std::optional<QString> decodeRecordText(const QByteArray &bytes);

} // namespace vuk
