#pragma once

// Qt
#include <QByteArray>
#include <QString>

namespace vuk {

// The bytes that open the file at a path recorded as text in an album. A file whose name's
// bytes are code page 932 (from a Windows archive) is recorded by its decoded name, so each
// component is tried as UTF-8, the file system's own, and then in code page 932, and the
// form that names an entry on the disk is kept; UTF-8 where neither does.
QByteArray nativeRecordedPath(const QString &path);

} // namespace vuk
