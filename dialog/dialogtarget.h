#pragma once

// Qt
#include <QByteArray>

namespace vuk {

class DiaLog;

// The dialog's folder (Dir1) as the file system's bytes.
QByteArray dialogFolderBytes(const DiaLog &dialog);
// The name in Text1 as the file system's bytes: the entry's own bytes where it names an
// entry of the file list (whose names need not be UTF-8), its UTF-8 form otherwise.
QByteArray dialogNameBytes(const DiaLog &dialog);

} // namespace vuk
