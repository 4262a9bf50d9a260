#pragma once

// Qt
#include <QByteArray>

// Std
#include <optional>

namespace vuk {

// The files that a save of the album NAME keeps beside it while it runs, in the album's
// folder: ".vuk-<tag>-<random>" and an ending, where the tag is 8 hex digits of a hash of
// NAME's bytes and the random part 8 hex digits. Short, whatever NAME's length, so that
// every name that fits the file system can be saved; hidden; and recognised by the next
// writer or reader of NAME, which removes what a killed writer left.
enum class AlbumTempKind
{
    Data,   // ".tmp": a new file, or the old one kept reachable until the commit is done
    Intent, // ".intent": the commit in progress, completed by whoever finds it
    Undo,   // ".undo": the commit being rolled back, rolled back by whoever finds it
};

// ".vuk-<tag>-", the start of every such name of the album.
QByteArray albumTempPrefix(const QByteArray &albumName);
// A fresh name of that kind (a new random part each time).
QByteArray albumTempName(const QByteArray &albumName, AlbumTempKind kind);
// The kind of `fileName` when it is one of the album's names, made exactly as above.
std::optional<AlbumTempKind> albumTempKind(const QByteArray &fileName, const QByteArray &albumName);

} // namespace vuk
