#pragma once

// Qt
#include <QByteArray>
#include <QString>

// Std
#include <optional>

namespace vuk {

// The bytes that name the entry a path recorded as text in an album stands for. A file
// whose name's bytes are code page 932 (from a Windows archive) is recorded by its decoded
// name, so each component is tried in UTF-8, the file system's own, and then in code page
// 932, and the form that names an entry is kept. Nothing when the path is not absolute (a
// Windows path such as C:\p\a.bmp) or when a component names no entry in either form.
std::optional<QByteArray> recordedPathBytes(const QString &path);

} // namespace vuk
