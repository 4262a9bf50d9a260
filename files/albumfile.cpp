/*
 * Opens an album record file and passes it to readAlbum as a QFile. The text overload encodes the
 * path and forwards to the byte one, which checks the opened descriptor rather than the path, so
 * the file tested is the file read. Failures go through cannotRead, which puts the file's name
 * before the reason.
 */
#include "files/albumfile.h"

#include "core/systemerror.h"

// Local
#include "core/albumcodec.h"

// Qt
#include <QFile>

// System
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vuk {

namespace {

QString cannotRead(const QString &path, const QString &reason)
{
    return QStringLiteral("「%1」を読み込めません。%2").arg(path, reason);
}

} // namespace

QString readAlbumFile(const QString &path, AlbumRec &out)
{
    return readAlbumFile(QFile::encodeName(path), path, out);
}

QString readAlbumFile(const QByteArray &nativePath, const QString &pathText, AlbumRec &out)
{
    // Opened by hand so that a FIFO or device under an album's name cannot block the read.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return cannotRead(pathText, systemErrorReason(errno) + QStringLiteral("。"));
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return cannotRead(pathText, QStringLiteral("通常のファイルではありません。"));
    }
    QFile file;
    // Once this succeeds the QFile closes the descriptor; until then that falls to this function.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return cannotRead(pathText, file.errorString());
    }
    const QString error = readAlbum(file, out);
    return error.isEmpty() ? QString() : cannotRead(pathText, error);
}

} // namespace vuk
