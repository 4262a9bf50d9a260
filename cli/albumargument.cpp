/*
 * Splits the path into folder and name, reads the album through FileOps and reports any recovery
 * on standard error.
 */
#include "cli/albumargument.h"

// Local
#include "core/displayname.h"
#include "core/joinpath.h"
#include "files/fileops.h"

// Std
#include <cstdio>

namespace vuk::cli {

void sayError(const char *command, const QString &message)
{
    // The UTF-8 bytes are a temporary that lives until fputs returns.
    std::fputs((QStringLiteral("vukalbum %1: ").arg(QLatin1String(command)) + message + u'\n')
                   .toUtf8()
                   .constData(),
               stderr);
}

AlbumRead readAlbumArgument(const QByteArray &path, bool withSheet, const char *command)
{
    const NativePathParts parts = splitNativePath(path);
    // The native bytes locate the files; the terminalName forms are for messages.
    const AlbumSource source{parts.folder, terminalName(parts.folder), parts.name,
                             terminalName(parts.name), terminalName(path)};
    FileOps ops;
    AlbumRead read = withSheet ? readAlbumPair(source, ops) : readAlbumRecord(source, ops);
    // Said whether or not the read itself succeeded.
    if (const QString done = read.recovery.summary(); !done.isEmpty())
        sayError(command, done);
    return read;
}

} // namespace vuk::cli
