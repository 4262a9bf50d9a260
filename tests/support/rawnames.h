#pragma once

// Qt
#include <QByteArray>
#include <QList>

namespace vuk::test {

// Files and folders made by their names' own bytes, which QFile and QDir cannot do for
// names that are not UTF-8, and removed again, last made first, when this goes: a
// QTemporaryDir does not see such names and so cannot remove them. A folder goes with all
// that it then holds, whoever wrote it (the program under test too), by the names' bytes
// and without following a symbolic link. Tests make every such name through one of these.
class RawNames
{
public:
    RawNames() = default;
    ~RawNames();
    RawNames(const RawNames &) = delete;
    RawNames &operator=(const RawNames &) = delete;

    // An empty file, or `bytes` in it, at `path`. False on failure.
    bool file(const QByteArray &path, const QByteArray &bytes = {});
    bool folder(const QByteArray &path);
    // Renames `from` (made by other means) to `to`, which this then removes.
    bool move(const QByteArray &from, const QByteArray &to);

private:
    QList<QByteArray> m_made;
};

} // namespace vuk::test
