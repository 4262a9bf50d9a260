/*
 * Builds the names of an album's temporary files and tells them apart again, with albumTempPrefix
 * and ending shared by both directions so that what one makes the other matches.
 */
#include "files/albumtemp.h"

// Local
#include "files/fnv1a.h"
#include "files/lowerhex.h"

// Qt
#include <QRandomGenerator>

namespace vuk {

namespace {

constexpr int HexDigits = 8;

QByteArray ending(AlbumTempKind kind)
{
    switch (kind) {
    case AlbumTempKind::Intent:
        return ".intent";
    case AlbumTempKind::Undo:
        return ".undo";
    case AlbumTempKind::Data:
        break;
    }
    return ".tmp";
}

} // namespace

QByteArray albumTempPrefix(const QByteArray &albumName)
{
    return ".vuk-" + hex8(fnv1a(albumName)) + '-';
}

QByteArray albumTempName(const QByteArray &albumName, AlbumTempKind kind)
{
    // Nothing here checks that the name is free; AlbumWriter's stage and keepOld try again with a
    // new one on EEXIST.
    return albumTempPrefix(albumName) + hex8(QRandomGenerator::global()->generate()) + ending(kind);
}

std::optional<AlbumTempKind> albumTempKind(const QByteArray &fileName, const QByteArray &albumName)
{
    const QByteArray prefix = albumTempPrefix(albumName);
    if (!fileName.startsWith(prefix))
        return std::nullopt;
    const QByteArray rest = fileName.mid(prefix.size());
    // left() gives a shorter string when rest is short, so the length is tested as well as the
    // digits.
    if (!isLowerHex(rest.left(HexDigits)) || rest.size() < HexDigits)
        return std::nullopt;
    const QByteArray tail = rest.mid(HexDigits);
    for (const AlbumTempKind kind :
         {AlbumTempKind::Data, AlbumTempKind::Intent, AlbumTempKind::Undo})
        if (tail == ending(kind))
            return kind;
    return std::nullopt;
}

} // namespace vuk
