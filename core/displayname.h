#pragma once

// Qt
#include <QByteArray>
#include <QString>

// Std
#include <optional>

namespace vuk {

// The text of a file name's bytes, when an encoding gives exactly these bytes back: UTF-8,
// the file system's own, first, then code page 932 without its single bytes 80, A0 and FD
// to FF (names from Windows archives). Nothing when neither does.
std::optional<QString> decodeFileName(const QByteArray &bytes);

// The text of a path's bytes, each component decoded as decodeFileName does, so that a
// folder named in code page 932 under UTF-8 folders reads as both; nothing when any
// component has no text.
std::optional<QString> decodePath(const QByteArray &path);

// A name that has no text, shown so that two different names never look the same: its
// valid UTF-8 parts as text, each other byte as \xHH ("bad\xff.jpg").
QString escapedName(const QByteArray &bytes);

// A name's bytes as the program's windows show them: decodeFileName's text, or, where there
// is none, escapedName's.
QString shownName(const QByteArray &bytes);
// A path's bytes shown so, component by component: a folder named in code page 932 under
// UTF-8 folders reads as text, a component without text with \xHH escapes.
QString shownPath(const QByteArray &path);

// Whether a terminal acts on the character rather than showing it: the C0 controls, DEL,
// the C1 controls, and the bidirectional controls that reorder what follows them (U+202E
// can make "gpj.exe" read "exe.jpg").
bool isTerminalControl(char32_t c);

// Text made safe to print on a terminal: each terminal control as \xHH (below 0x80) or
// \uHHHH, a backslash as \\, everything else as it is. No escape sequence or line break of
// a name reaches the terminal, and a name literally spelled "bad\xff.jpg" stays apart from
// one whose byte could not be decoded.
QString terminalText(const QString &text);

// A file name's or path's bytes for a terminal: each component's text as decodeFileName
// gives it, or, for a component without one, escapedName's form, both made safe.
QString terminalName(const QByteArray &bytes);

} // namespace vuk
