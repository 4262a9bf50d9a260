#include "files/pairrecovery.h"

// Local
#include "core/systemerror.h"
#include "files/albumfolder.h"
#include "files/fileops.h"
#include "files/leftovers.h"
#include "imaging/safefile.h"

// Qt
#include <QStringList>

// System
#include <cerrno>
#include <sys/stat.h>

namespace vuk {

namespace {

// What the folder holds under one name, looked at without following a link.
struct Seen
{
    bool present = false;
    bool regular = false;
    bool folder = false;
    uid_t owner = 0;
    uint64_t inode = 0;
    std::optional<FileIdentity> identity; // a regular file that could be read whole
};

Seen look(const AlbumFolder &folder, const QByteArray &name)
{
    Seen seen;
    struct stat info;
    if (!folder.holds(name, &info))
        return seen;
    seen.present = true;
    seen.regular = S_ISREG(info.st_mode);
    seen.folder = S_ISDIR(info.st_mode);
    seen.owner = info.st_uid;
    seen.inode = uint64_t(info.st_ino);
    SafeFile file;
    if (seen.regular && file.openAt(folder.fd(), name, SafeFile::Links::Refuse) &&
        file.status().st_ino == info.st_ino)
        seen.identity = identityOf(file);
    return seen;
}

bool holdsIdentity(const Seen &seen, const FileIdentity &identity)
{
    return seen.regular && seen.identity && *seen.identity == identity;
}

bool sameContent(const Seen &a, const Seen &b)
{
    return a.regular && b.regular && a.identity && b.identity && *a.identity == *b.identity;
}

// One rename or removal of a finishing, and the album file it is for.
struct Step
{
    bool rename = false;
    QByteArray from; // or the file removed
    QByteArray to;
    QByteArray target;
};

// How a journal's commit is finished, decided before anything is changed. `unsure` names
// the first file that is not what the journal recorded; the plan then does nothing.
struct Plan
{
    QList<Step> steps;
    QMap<QByteArray, QByteArray> view;
    QByteArray unsure;
};

class Planner
{
public:
    Planner(const AlbumFolder &folder, const FoundJournal &journal, const Trust &trust)
        : m_folder(folder), m_journal(journal), m_trust(trust)
    {
    }

    Plan plan() { return m_journal.kind == AlbumTempKind::Intent ? completion() : rollBack(); }

private:
    // The journal's own new file: a regular file of the journal's owner with the recorded
    // content (journals of the first form record none).
    bool isNewFile(const Seen &seen, const JournalEntry &e) const
    {
        return seen.regular && seen.owner == m_journal.owner &&
               (!e.newFile.known() || holdsIdentity(seen, e.newFile));
    }
    // The old target kept: a link keeps the old owner, a copy is the journal owner's.
    bool isBackup(const Seen &seen, const JournalEntry &e) const
    {
        const bool owner =
            seen.owner == m_journal.owner ||
            (e.oldOwner >= 0 ? seen.owner == uid_t(e.oldOwner) : m_trust.trusts(seen.owner));
        return seen.regular && owner && (!e.oldFile.known() || holdsIdentity(seen, e.oldFile));
    }

    Plan completion()
    {
        Plan plan;
        for (const JournalEntry &e : m_journal.entries) {
            const Seen temporary = look(m_folder, e.temporary);
            if (temporary.present) {
                if (!isNewFile(temporary, e))
                    return unsure(e.temporary);
                // No commit of ours was ever staged over a folder (found by fuzzing).
                if (look(m_folder, e.target).folder)
                    return unsure(e.target);
                plan.steps.append({true, e.temporary, e.target, e.target});
                plan.view.insert(e.target, e.temporary);
            } else if (e.newFile.known() && !isNewFile(look(m_folder, e.target), e)) {
                // Renamed already, so the target must be the new file.
                return unsure(e.target);
            }
        }
        for (const JournalEntry &e : m_journal.entries) {
            if (e.backup.isEmpty())
                continue;
            const Seen backup = look(m_folder, e.backup);
            if (!backup.present)
                continue;
            if (!isBackup(backup, e))
                return unsure(e.backup);
            plan.steps.append({false, e.backup, {}, e.target});
        }
        return plan;
    }

    Plan rollBack()
    {
        Plan plan;
        QList<Step> temporaries;
        for (const JournalEntry &e : m_journal.entries) {
            const Seen target = look(m_folder, e.target);
            const Seen temporary = look(m_folder, e.temporary);
            if (!e.backup.isEmpty()) {
                const Seen backup = look(m_folder, e.backup);
                if (backup.present) {
                    if (!isBackup(backup, e))
                        return unsure(e.backup);
                    // The first form records no content: the target is the old file when it
                    // holds what the backup holds, and the new one when the commit's rename
                    // took its temporary file (or the inode says so).
                    const bool isOld = e.oldFile.known() ? holdsIdentity(target, e.oldFile)
                                                         : sameContent(target, backup);
                    const bool isNew = e.newFile.known()
                                           ? isNewFile(target, e)
                                           : !temporary.present || target.inode == e.inode;
                    if (isOld) {
                        plan.steps.append({false, e.backup, {}, e.target});
                    } else if (!target.present || isNew) {
                        plan.steps.append({true, e.backup, e.target, e.target});
                        plan.view.insert(e.target, e.backup);
                    } else {
                        return unsure(e.target);
                    }
                } else if (e.oldFile.known() && !holdsIdentity(target, e.oldFile)) {
                    return unsure(e.target); // put back, so it must be the old file
                }
            } else if (target.present &&
                       (e.newFile.known() ? isNewFile(target, e)
                                          : !temporary.present && target.inode == e.inode)) {
                // No file was there before the commit: the new one goes.
                plan.steps.append({false, e.target, {}, e.target});
                plan.view.insert(e.target, QByteArray());
            }
            if (temporary.present && temporary.regular && temporary.owner == m_journal.owner)
                temporaries.append({false, e.temporary, {}, e.target});
        }
        plan.steps += temporaries;
        return plan;
    }

    Plan unsure(const QByteArray &name) const
    {
        Plan plan;
        plan.unsure = name;
        return plan;
    }

    const AlbumFolder &m_folder;
    const FoundJournal &m_journal;
    const Trust &m_trust;
};

class Finisher
{
public:
    Finisher(const AlbumFolder &folder, FileOps &ops) : m_folder(folder), m_ops(ops) {}

    // Returns errno of the step that failed, 0 when all went.
    int finish(const FoundJournal &journal, const Plan &plan)
    {
        for (const Step &step : plan.steps) {
            const int result = step.rename ? m_ops.renameAt(m_folder.fd(), step.from.constData(),
                                                            step.to.constData())
                                           : m_ops.unlinkAt(m_folder.fd(), step.from.constData());
            if (result != 0 && !(errno == ENOENT && !step.rename))
                return failed(step.target);
        }
        // The journal goes only once what it finished is on the disk: a file system that
        // does not keep metadata in order could otherwise store its removal before the
        // renames, and a power cut would leave a mixed pair with nothing to finish it.
        const QByteArray &target = journal.entries.first().target;
        if (m_ops.fsync(m_folder.fd()) != 0)
            return failed(target);
        if (m_ops.unlinkAt(m_folder.fd(), journal.name.constData()) != 0 && errno != ENOENT)
            return failed(target);
        return 0;
    }

    const QByteArray &failedTarget() const { return m_failedTarget; }

private:
    int failed(const QByteArray &target)
    {
        m_failedTarget = target;
        return errno;
    }

    const AlbumFolder &m_folder;
    FileOps &m_ops;
    QByteArray m_failedTarget;
};

// The plans of the album's journals, or none when any cannot be proved or when there is
// more than one: one writer at a time leaves at most one journal, and acting on one of two
// could make the other provable later and undo a newer save. `unsure` gets their names.
QList<Plan> planAll(const AlbumFolder &folder, const QList<FoundJournal> &journals,
                    const Trust &trust, QList<QByteArray> &unsure)
{
    QList<Plan> plans;
    bool sure = journals.size() <= 1;
    for (const FoundJournal &journal : journals) {
        plans.append(Planner(folder, journal, trust).plan());
        sure = sure && plans.last().unsure.isEmpty();
    }
    if (sure)
        return plans;
    for (const FoundJournal &journal : journals)
        if (!unsure.contains(journal.name))
            unsure.append(journal.name);
    return {};
}

QString quotedNames(const QList<QByteArray> &names)
{
    QStringList quoted;
    for (const QByteArray &name : names)
        quoted.append(QStringLiteral("「%1」").arg(QString::fromLatin1(name)));
    return quoted.join(QString());
}

// What `journals` would leave, where the folder cannot be changed.
void viewWithoutChanges(const AlbumFolder &folder, const QList<FoundJournal> &journals,
                        const Trust &trust, Recovery &out)
{
    for (const Plan &plan : planAll(folder, journals, trust, out.unsure))
        for (auto it = plan.view.begin(); it != plan.view.end(); ++it)
            out.view.insert(it.key(), it.value());
}

// The same for the album's journals seen afresh, once a finishing has failed midway.
void viewAfresh(const AlbumFolder &folder, const QByteArray &albumName, Recovery &out)
{
    const Trust trust = trustFor(folder, albumName);
    const LeftoverScan left = scanLeftovers(folder, albumName, trust);
    if (left.listError != 0 && out.error.isEmpty())
        out.error = listingError(folder, left.listError);
    viewWithoutChanges(folder, left.journals, trust, out);
}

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
    if (!unsure.isEmpty())
        parts.append(QStringLiteral("途中で止まっていた保存%1は、記録と違うファイルがあるため、"
                                    "済ませずにファイルをすべてそのまま残しました。")
                         .arg(quotedNames(unsure)));
    if (!ignored.isEmpty())
        parts.append(QStringLiteral("%1は、このアルバムの保存が残したものと確かめられないため、"
                                    "手を付けませんでした。")
                         .arg(quotedNames(ignored)));
    return parts.join(QString());
}

Recovery recoverAlbum(const AlbumFolder &folder, const Trust &trust, const LeftoverScan &found)
{
    Recovery out;
    if (found.listError != 0) {
        out.error = listingError(folder, found.listError);
        return out;
    }
    out.ignored = found.foreign;
    if (!found.journals.isEmpty()) {
        out.readOnly = true;
        viewWithoutChanges(folder, found.journals, trust, out);
    }
    return out;
}

Recovery recoverAlbum(const AlbumFolder &folder, const QByteArray &albumName,
                      const QString &albumText, FileOps &ops)
{
    Recovery out;
    const Trust trust = trustFor(folder, albumName);
    const LeftoverScan found = scanLeftovers(folder, albumName, trust);
    if (found.listError != 0) {
        out.error = listingError(folder, found.listError);
        return out;
    }
    out.ignored = found.foreign;
    Finisher finisher(folder, ops);
    bool changed = false;
    const QList<Plan> plans = planAll(folder, found.journals, trust, out.unsure);
    for (qsizetype i = 0; i < plans.size(); ++i) {
        const FoundJournal &journal = found.journals[i];
        const int error = finisher.finish(journal, plans[i]);
        if (error == 0) {
            out.commit = journal.kind == AlbumTempKind::Intent ? Recovery::Commit::Completed
                                                               : Recovery::Commit::RolledBack;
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
        viewAfresh(folder, albumName, out);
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
