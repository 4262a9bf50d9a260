#include "files/pairrecovery.h"

// Local
#include "core/systemerror.h"
#include "files/albumfolder.h"
#include "files/albumtemp.h"
#include "files/commitjournal.h"
#include "files/fileops.h"

// Qt
#include <QSet>
#include <QStringList>

// System
#include <cerrno>
#include <sys/stat.h>

namespace vuk {

namespace {

constexpr qint64 MaxJournalBytes = 64 * 1024;

struct Journal
{
    QByteArray name;
    AlbumTempKind kind;
    QList<JournalEntry> entries;
};

struct Scan
{
    QList<Journal> ours; // journals of this album's pair
    QList<QByteArray> strays;
    int listError = 0; // the folder could not be listed: nothing was found
};

bool isPermissionError(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// A folder not listed whole may hide a commit in progress, which would then be read as a
// mixed pair.
QString listingError(const AlbumFolder &folder, int error)
{
    return QStringLiteral("アルバムのフォルダ「%1」を読み込めません。%2。")
        .arg(folder.text(), systemErrorReason(error));
}

Scan scan(const AlbumFolder &folder, const QByteArray &albumName)
{
    const QSet<QByteArray> pair{albumName + ".tp", albumName + ".bmp"};
    QList<QByteArray> data;
    QSet<QByteArray> referenced;
    Scan out;
    QList<QByteArray> names = folder.names(out.listError);
    std::sort(names.begin(), names.end());
    for (const QByteArray &name : std::as_const(names)) {
        const std::optional<AlbumTempKind> kind = albumTempKind(name, albumName);
        if (!kind)
            continue;
        if (*kind == AlbumTempKind::Data) {
            data.append(name);
            continue;
        }
        const std::optional<QByteArray> bytes = folder.readSmallFile(name, MaxJournalBytes);
        const std::optional<QList<JournalEntry>> entries =
            bytes ? decodeJournal(*bytes) : std::nullopt;
        if (!entries) {
            // Cut short: the commit never reached its first rename.
            out.strays.append(name);
            continue;
        }
        bool own = true;
        for (const JournalEntry &e : *entries) {
            referenced.insert(e.temporary);
            if (!e.backup.isEmpty())
                referenced.insert(e.backup);
            own = own && pair.contains(e.target) &&
                  albumTempKind(e.temporary, albumName) == AlbumTempKind::Data &&
                  (e.backup.isEmpty() || albumTempKind(e.backup, albumName) == AlbumTempKind::Data);
        }
        if (own)
            out.ours.append({name, *kind, *entries});
    }
    for (const QByteArray &name : std::as_const(data))
        if (!referenced.contains(name))
            out.strays.append(name);
    return out;
}

bool holdsNewFile(const AlbumFolder &folder, const JournalEntry &e)
{
    struct stat info;
    return folder.holds(e.target, &info) && uint64_t(info.st_ino) == e.inode;
}

// Whether the commit's rename took the target's place, or left none there.
bool replacedByCommit(const AlbumFolder &folder, const JournalEntry &e)
{
    return !folder.holds(e.target) || holdsNewFile(folder, e);
}

// What the journal's commit leaves for each of its targets once it is finished.
void addToView(const AlbumFolder &folder, const Journal &journal,
               QMap<QByteArray, QByteArray> &view)
{
    for (const JournalEntry &e : journal.entries) {
        if (journal.kind == AlbumTempKind::Intent)
            view.insert(e.target, folder.holds(e.temporary) ? e.temporary : e.target);
        else if (!e.backup.isEmpty())
            view.insert(e.target, folder.holds(e.backup) && replacedByCommit(folder, e) ? e.backup
                                                                                        : e.target);
        else
            view.insert(e.target, holdsNewFile(folder, e) ? QByteArray() : e.target);
    }
}

class Finisher
{
public:
    Finisher(const AlbumFolder &folder, FileOps &ops) : m_folder(folder), m_ops(ops) {}

    // Each returns errno of the step that failed, 0 when all went.
    int complete(const Journal &journal)
    {
        for (const JournalEntry &e : journal.entries)
            if (m_folder.holds(e.temporary))
                if (int error = rename(e.temporary, e.target))
                    return error;
        for (const JournalEntry &e : journal.entries)
            if (!e.backup.isEmpty() && m_folder.holds(e.backup))
                if (int error = unlink(e.backup, e.target))
                    return error;
        return removeJournal(journal);
    }

    int rollBack(const Journal &journal)
    {
        for (const JournalEntry &e : journal.entries) {
            if (!e.backup.isEmpty()) {
                if (!m_folder.holds(e.backup))
                    continue; // put back already
                // A target that the commit never replaced is the old file still, and may
                // not be ours to replace (a sticky folder): only the backup goes.
                const int error = replacedByCommit(m_folder, e) ? rename(e.backup, e.target)
                                                                : unlink(e.backup, e.target);
                if (error)
                    return error;
            } else if (holdsNewFile(m_folder, e)) {
                if (int error = unlink(e.target, e.target))
                    return error;
            }
        }
        for (const JournalEntry &e : journal.entries)
            if (m_folder.holds(e.temporary))
                if (int error = unlink(e.temporary, e.target))
                    return error;
        return removeJournal(journal);
    }

    const QByteArray &failedTarget() const { return m_failedTarget; }

private:
    // The journal goes only once what it finished is on the disk: a file system that does
    // not keep metadata in order could otherwise store its removal before the renames, and
    // a power cut would leave a mixed pair with nothing to finish it.
    int removeJournal(const Journal &journal)
    {
        const QByteArray &target = journal.entries.first().target;
        if (m_ops.fsync(m_folder.fd()) != 0) {
            m_failedTarget = target;
            return errno;
        }
        return unlink(journal.name, target);
    }
    int rename(const QByteArray &from, const QByteArray &to)
    {
        if (m_ops.renameAt(m_folder.fd(), from.constData(), to.constData()) == 0)
            return 0;
        m_failedTarget = to;
        return errno;
    }
    int unlink(const QByteArray &name, const QByteArray &target)
    {
        if (m_ops.unlinkAt(m_folder.fd(), name.constData()) == 0 || errno == ENOENT)
            return 0;
        m_failedTarget = target;
        return errno;
    }

    const AlbumFolder &m_folder;
    FileOps &m_ops;
    QByteArray m_failedTarget;
};

} // namespace

QString Recovery::summary() const
{
    QStringList parts;
    if (commit == Commit::Completed)
        parts.append(QStringLiteral("途中で止まっていた保存を最後まで済ませました。"));
    else if (commit == Commit::RolledBack)
        parts.append(QStringLiteral("途中で失敗した保存を取り消し、元のアルバムに戻しました。"));
    if (removed > 0)
        parts.append(
            QStringLiteral("途中で止まった保存の一時ファイルを %1 個削除しました。").arg(removed));
    if (readOnly)
        parts.append(QStringLiteral("フォルダに書き込めないため、途中で止まっていた保存はその"
                                    "ままにして、済ませたあとの形で読みました。"));
    return parts.join(QString());
}

Recovery recoverAlbum(const AlbumFolder &folder, const QByteArray &albumName,
                      const QString &albumText, FileOps &ops)
{
    Recovery out;
    const Scan found = scan(folder, albumName);
    if (found.listError != 0) {
        out.error = listingError(folder, found.listError);
        return out;
    }
    Finisher finisher(folder, ops);
    bool changed = false;
    for (const Journal &journal : found.ours) {
        const bool complete = journal.kind == AlbumTempKind::Intent;
        const int error = complete ? finisher.complete(journal) : finisher.rollBack(journal);
        if (error == 0) {
            out.commit = complete ? Recovery::Commit::Completed : Recovery::Commit::RolledBack;
            changed = true;
            continue;
        }
        if (isPermissionError(error)) {
            out.readOnly = true;
        } else {
            const QByteArray &target = finisher.failedTarget();
            const QString targetText =
                albumText + QString::fromLatin1(target.mid(target.lastIndexOf('.')));
            out.error = QStringLiteral("途中で止まっていた保存を済ませられません。「%1」を書き"
                                       "込めません。%2。")
                            .arg(folder.textOf(targetText), writeErrorReason(error));
        }
        // What the steps done so far and those left would leave, seen afresh.
        const Scan left = scan(folder, albumName);
        if (left.listError != 0 && out.error.isEmpty())
            out.error = listingError(folder, left.listError);
        for (const Journal &leftJournal : left.ours)
            addToView(folder, leftJournal, out.view);
        return out;
    }
    // A stray that cannot be removed changes nothing that is read.
    for (const QByteArray &name : found.strays)
        if (ops.unlinkAt(folder.fd(), name.constData()) == 0) {
            ++out.removed;
            changed = true;
        }
    if (changed)
        ops.fsync(folder.fd());
    return out;
}

} // namespace vuk
