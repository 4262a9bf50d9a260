#pragma once

// Qt
#include <QByteArray>
#include <QString>

// Std
#include <optional>

namespace vuk {

// Paths in the album record are text. A file's bytes on disk may be code page 932 (82 A0
// for あ) under UTF-8 folders, and such a file was recorded by its decoded name, so the
// text has to be turned back into bytes one component at a time.

// The bytes that name the entry a recorded path stands for: each component in UTF-8 where
// that names an entry of the folder so far, else in code page 932 where that does. Nothing
// when the path is not absolute (a Windows path such as C:\p\a.bmp, which would otherwise
// be looked up in the current folder) or when some component names no entry in either
// form. Looks at the disc (one lstat per component), so it can block on a dead network
// mount: call it off the GUI thread. Thread-safe.
std::optional<QByteArray> recordedPathBytes(const QString &path);

// What follows the last '/' or '\' of a recorded path: the file's name also for the
// Windows paths that older albums hold ("a.bmp" of C:\p\a.bmp).
QString recordedFileName(const QString &path);
// What precedes that separator: the folder, "/" for a file in the root ("//a.bmp"), empty
// for a bare name.
QString recordedFolder(const QString &path);

// The file of a recorded image path: the path itself where it names an entry; otherwise,
// for an album opened from its record file `recordFile` (the path's bytes, which need not
// be text; empty when the album was not), the file of the recorded name beside that record
// file, where users keep albums and photos together. Nothing when neither names an entry.
// Thread-safe; blocks as recordedPathBytes does.
std::optional<QByteArray> findRecordedFile(const QString &path, const QByteArray &recordFile);

} // namespace vuk
