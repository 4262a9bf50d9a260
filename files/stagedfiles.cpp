/*
 * Replaces files in one folder in two phases, staging and then renaming. Each stage call must have
 * succeeded before commit runs, because commit renames whatever m_staged holds. That list is the
 * shared state: stage appends to it, commit takes entries off as it renames them, and the
 * destructor unlinks what is left. albumFolderProblem keeps no state and can be asked before
 * anything is staged.
 */
#include "files/stagedfiles.h"

// Local
#include "core/joinpath.h"
#include "core/systemerror.h"

// Qt
#include <QFile>
#include <QRandomGenerator>

// System
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vuk {

namespace {

QString cannotWrite(const QString &path, int error)
{
    return QStringLiteral("「%1」を書き込めません。%2。").arg(path, systemErrorReason(error));
}

bool writeAll(int fd, const QByteArray &bytes)
{
    // A write may take fewer bytes than offered: of 10 bytes, a first write of 4 makes done 4, and
    // the next call offers the remaining 6.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

StagedFiles::StagedFiles(QString folder) : m_folder(std::move(folder)) {}

StagedFiles::~StagedFiles()
{
    for (const Staged &file : m_staged)
        ::unlink(file.temporary.constData());
}

QString StagedFiles::stage(const QString &name, const QByteArray &bytes)
{
    const QString targetPath = joinPath(m_folder, name);
    const QByteArray target = QFile::encodeName(targetPath);
    // A folder in the target's place would only fail the rename, after other files of the
    // set were already replaced.
    struct stat info;
    // lstat does not follow a link, so a link to a folder passes here, and the rename replaces the
    // link itself.
    if (::lstat(target.constData(), &info) == 0 && S_ISDIR(info.st_mode))
        return QStringLiteral("「%1」はフォルダなので書き込めません。").arg(targetPath);

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = QFile::encodeName(joinPath(
            m_folder, QStringLiteral(".%1.%2.part")
                          .arg(name)
                          .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'))));
        // O_EXCL refuses a name that exists, so EEXIST alone draws another random name.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return cannotWrite(targetPath, errno);
    }
    if (fd < 0)
        return cannotWrite(targetPath, EEXIST);
    // Listed before the write, so that the destructor removes the temporary even when writing
    // fails.
    m_staged.append({temporary, target, targetPath});

    bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Saved at once, since close may overwrite errno.
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    return written ? QString() : cannotWrite(targetPath, error);
}

QString StagedFiles::commit()
{
    while (!m_staged.isEmpty()) {
        // Taken off the list first, so the destructor leaves it alone. After a failed rename,
        // files already renamed stay in place.
        const Staged file = m_staged.takeFirst();
        if (::rename(file.temporary.constData(), file.target.constData()) != 0) {
            const int error = errno;
            ::unlink(file.temporary.constData());
            return cannotWrite(file.name, error);
        }
    }
    // The renames are lasting only once the folder itself is on disk.
    const int dir =
        ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return cannotWrite(m_folder, errno);
    const bool synced = ::fsync(dir) == 0;
    const int error = errno;
    ::close(dir);
    return synced ? QString() : cannotWrite(m_folder, error);
}

QString albumFolderProblem(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat info;
    int error = 0;
    if (::stat(path.constData(), &info) != 0)
        error = errno;
    else if (!S_ISDIR(info.st_mode))
        error = ENOTDIR;
    else if (::access(path.constData(), W_OK | X_OK) != 0)
        error = errno;
    if (error == 0)
        return {};
    return QStringLiteral("アルバムのフォルダ「%1」に書き込めません。%2。")
        .arg(folder, systemErrorReason(error));
}

} // namespace vuk
