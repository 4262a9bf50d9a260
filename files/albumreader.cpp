#include "files/albumreader.h"

// Local
#include "core/albumcodec.h"
#include "core/systemerror.h"
#include "files/albumfolder.h"
#include "files/albumlock.h"
#include "files/leftovers.h"
#include "files/recordlock.h"
#include "files/samefile.h"
#include "files/sheetfile.h"
#include "imaging/safefile.h"

// System
#include <cerrno>
#include <sys/stat.h>

namespace vuk {

namespace {

template <typename Name>
QList<Name> candidatesOf(const Name &recordName, const Name &lower, const Name &upper,
                         const Name &bare)
{
    // For "my.album.tp" the last dot is at 8 and the first at 2: my.album.bmp, my.album.BMP,
    // my.bmp. For "trip.tp" both are the same dot, so the third name repeats the first and is left
    // out.
    QList<Name> out;
    const auto last = recordName.lastIndexOf('.');
    if (last >= 0) {
        out.append(recordName.left(last) + lower);
        out.append(recordName.left(last) + upper);
    }
    const auto first = recordName.indexOf('.');
    const Name firstDot = first >= 0 ? recordName.left(first + 1) + bare : bare;
    if (!out.contains(firstDot))
        out.append(firstDot);
    return out;
}

QString cannotRead(const QString &path, const QString &reason)
{
    return QStringLiteral("「%1」を読み込めません。%2").arg(path, reason);
}

AlbumRead failure(AlbumRead read, const QString &name, const QString &error,
                  AlbumRead::Failure what = AlbumRead::Failure::Unreadable)
{
    read.failedName = name;
    read.error = error;
    read.failure = what;
    if (!read.recordRead)
        read.album = {};
    read.sheet = {};
    return read;
}

// The reason `file` could not be opened or read, for a message about an album file.
QString fileReason(const SafeFile &file)
{
    switch (file.problem()) {
    case SafeFile::Problem::Folder:
        return QStringLiteral("フォルダです。");
    case SafeFile::Problem::NotRegular:
        return QStringLiteral("通常のファイルではありません。");
    case SafeFile::Problem::TooLarge:
        return QStringLiteral("ファイルが大きすぎます。");
    case SafeFile::Problem::Open:
    case SafeFile::Problem::Read:
    case SafeFile::Problem::None:
        break;
    }
    return systemErrorReason(file.systemError() ? file.systemError() : EIO) + QStringLiteral("。");
}

// What became of `file`, which could not be opened or read.
AlbumRead::Failure failureOf(const SafeFile &file)
{
    if (file.problem() == SafeFile::Problem::TooLarge)
        return AlbumRead::Failure::NotAlbum;
    return file.problem() == SafeFile::Problem::Open && file.systemError() == ENOENT
               ? AlbumRead::Failure::Missing
               : AlbumRead::Failure::Unreadable;
}

AlbumRead sheetFailure(AlbumRead read, const QString &name, const QString &error,
                       AlbumRead::Failure what)
{
    read = failure(std::move(read), name, error, what);
    read.sheetFailed = true;
    return read;
}

// The names of the journals of ours: a commit that begins or ends while the pair is read
// changes them.
QList<QByteArray> journalNames(const LeftoverScan &scan)
{
    QList<QByteArray> names;
    for (const FoundJournal &journal : scan.journals)
        names.append(journal.name);
    return names;
}

class PairReader
{
public:
    PairReader(const AlbumSource &source, FileOps &ops, const LockWait &wait)
        : m_source(source), m_ops(ops), m_wait(wait), m_lock(m_folder, ops)
    {
    }

    AlbumRead read(bool withSheet);

private:
    enum class Outcome
    {
        Read,
        Changed, // a commit went on while the files were read: read again
    };

    Outcome readFiles(AlbumRead &read, bool withSheet, const QList<QByteArray> &journals);
    bool unchanged(const QList<QByteArray> &journals, const SafeFile &record,
                   const QByteArray &recordFile, const SafeFile *sheet,
                   const QByteArray &sheetFile) const;

    const AlbumSource &m_source;
    FileOps &m_ops;
    const LockWait &m_wait;
    AlbumFolder m_folder;
    AlbumLock m_lock;
    QByteArray m_albumName;
    Trust m_trust;
};

// Reads without a lock where nothing needs finishing, and checks afterwards that no commit
// ran meanwhile; takes the album's lock to finish what a save left, or where the files
// changed under the read; reads what the recovery would leave where the lock cannot be had
// (a folder it may not write). A reader that may only read can so keep no one out.
AlbumRead PairReader::read(bool withSheet)
{
    AlbumRead read;
    if (!m_folder.open(m_source.folder, m_source.folderText))
        return failure(read, m_source.recordNameText, m_folder.error());
    // The album whose pair the record belongs to: NAME of NAME.tp.
    const qsizetype dot = m_source.recordName.lastIndexOf('.');
    m_albumName = dot >= 0 ? m_source.recordName.left(dot) : m_source.recordName;
    const qsizetype textDot = m_source.recordNameText.lastIndexOf(u'.');
    const QString albumText =
        textDot >= 0 ? m_source.recordNameText.left(textDot) : m_source.recordNameText;
    m_trust = trustFor(m_folder, m_albumName);

    bool changed = false;
    for (int waited = 0;; waited += AlbumLock::PollMs) {
        const LeftoverScan found = scanLeftovers(m_folder, m_albumName, m_trust);
        if (found.listError != 0)
            return failure(read, m_source.recordNameText, listingError(m_folder, found.listError));
        bool mayChange = false;
        bool foreignLock = false;
        if (!m_lock.held() && (found.needsRecovery() || changed)) {
            // A commit found waits for its writer; temporaries alone are tidied only when no
            // one is writing.
            const bool mustWait = !found.journals.isEmpty() || changed;
            const AlbumLock::Result lock =
                m_lock.acquire(m_albumName, m_trust, m_wait, mustWait ? AlbumLock::WaitMs : 0);
            if (lock == AlbumLock::Result::InUse && mustWait) {
                read.inUse = true;
                return failure(read, m_source.recordNameText,
                               albumInUseMessage(m_source.recordText));
            }
            mayChange = lock == AlbumLock::Result::Held || lock == AlbumLock::Result::NoLocks;
            foreignLock = lock == AlbumLock::Result::Foreign;
        }
        mayChange = mayChange || m_lock.held();
        // Without the lock nothing of ours changed the folder since it was looked at; with
        // it, the recovery looks again, and so does the check of its journals.
        read.recovery = mayChange ? recoverAlbum(m_folder, m_albumName, albumText, m_ops)
                                  : recoverAlbum(m_folder, m_trust, found);
        if (!read.recovery.error.isEmpty())
            return failure(read, m_source.recordNameText, read.recovery.error);
        // Another's lock file in the way of a recovery is named with the leftovers.
        if (foreignLock)
            read.recovery.ignored.append(m_lock.fileName());
        const QList<QByteArray> journals =
            journalNames(mayChange ? scanLeftovers(m_folder, m_albumName, m_trust) : found);
        AlbumRead attempt = read;
        if (readFiles(attempt, withSheet, journals) == Outcome::Read)
            return attempt;
        changed = true;
        if (waited >= AlbumLock::WaitMs) {
            read.inUse = true;
            return failure(read, m_source.recordNameText, albumInUseMessage(m_source.recordText));
        }
        (m_wait ? m_wait : sleepForLock)(AlbumLock::PollMs);
    }
}

bool PairReader::unchanged(const QList<QByteArray> &journals, const SafeFile &record,
                           const QByteArray &recordFile, const SafeFile *sheet,
                           const QByteArray &sheetFile) const
{
    if (m_lock.held())
        return true;
    // The journals first, then the names: a commit whose renames fell between the two
    // opens still has its journal at this point, or has moved a name off the file read.
    if (journalNames(scanLeftovers(m_folder, m_albumName, m_trust)) != journals)
        return false;
    struct stat named;
    if (::fstatat(m_folder.fd(), recordFile.constData(), &named, 0) != 0 ||
        !sameFile(named, record.status()))
        return false;
    return !sheet || (::fstatat(m_folder.fd(), sheetFile.constData(), &named, 0) == 0 &&
                      sameFile(named, sheet->status()));
}

PairReader::Outcome PairReader::readFiles(AlbumRead &read, bool withSheet,
                                          const QList<QByteArray> &journals)
{
    const QString &recordText = m_source.recordText;
    const QByteArray recordFile = read.recovery.resolve(m_source.recordName);
    if (recordFile.isEmpty()) {
        read = failure(read, m_source.recordNameText,
                       cannotRead(recordText, systemErrorReason(ENOENT) + QStringLiteral("。")),
                       AlbumRead::Failure::Missing);
        return Outcome::Read;
    }
    SafeFile record;
    if (!record.openAt(m_folder.fd(), recordFile, SafeFile::Links::Follow)) {
        read = failure(read, m_source.recordNameText, cannotRead(recordText, fileReason(record)),
                       failureOf(record));
        return Outcome::Read;
    }
    RecordLock lock;
    if (!lock.lockForReading(record.fd(), recordText)) {
        read.inUse = lock.errorNumber() == RecordLock::InUseError;
        read = failure(read, m_source.recordNameText,
                       read.inUse ? lock.error()
                                  : cannotRead(recordText, systemErrorReason(lock.systemError()) +
                                                               QStringLiteral("。")));
        return Outcome::Read;
    }
    const QByteArray bytes = record.readPrefix(MaxAlbumRecordBytes);
    if (record.problem() != SafeFile::Problem::None) {
        read = failure(read, m_source.recordNameText, cannotRead(recordText, fileReason(record)),
                       failureOf(record));
        return Outcome::Read;
    }
    if (const QString error = decodeAlbum(bytes, read.album); !error.isEmpty()) {
        read = failure(read, m_source.recordNameText, cannotRead(recordText, error),
                       AlbumRead::Failure::NotAlbum);
        return Outcome::Read;
    }
    read.recordRead = true;
    if (!withSheet)
        return unchanged(journals, record, recordFile, nullptr, {}) ? Outcome::Read
                                                                    : Outcome::Changed;

    const QList<QByteArray> names = sheetNameCandidates(m_source.recordName);
    const QList<QString> texts = sheetNameCandidates(m_source.recordNameText);
    qsizetype chosen = 0;
    QByteArray sheetFile;
    for (qsizetype i = 0; i < names.size() && sheetFile.isEmpty(); ++i) {
        const QByteArray file = read.recovery.resolve(names[i]);
        if (!file.isEmpty() && m_folder.holds(file)) {
            chosen = i;
            sheetFile = file;
        }
    }
    const QString sheetName = texts.value(chosen);
    read.sheetText =
        recordText.left(recordText.size() - m_source.recordNameText.size()) + sheetName;
    if (sheetFile.isEmpty()) {
        read = sheetFailure(
            read, sheetName,
            cannotRead(read.sheetText, systemErrorReason(ENOENT) + QStringLiteral("。")),
            AlbumRead::Failure::Missing);
        return Outcome::Read;
    }
    SafeFile sheetIn;
    QByteArray sheetBytes;
    if (sheetIn.openAt(m_folder.fd(), sheetFile, SafeFile::Links::Follow))
        sheetBytes = sheetIn.readAll(MaxSheetFileBytes);
    if (!unchanged(journals, record, recordFile, sheetIn.fd() >= 0 ? &sheetIn : nullptr, sheetFile))
        return Outcome::Changed;
    if (sheetIn.problem() != SafeFile::Problem::None) {
        read = sheetFailure(read, sheetName, cannotRead(read.sheetText, fileReason(sheetIn)),
                            failureOf(sheetIn));
        return Outcome::Read;
    }
    const SheetDecode sheet = decodeSheetBmp(sheetBytes);
    if (!sheet.ok()) {
        read = sheetFailure(read, sheetName, cannotRead(read.sheetText, sheet.error),
                            AlbumRead::Failure::NotAlbum);
        return Outcome::Read;
    }
    read.sheet = sheet.image;
    return Outcome::Read;
}

} // namespace

QList<QByteArray> sheetNameCandidates(const QByteArray &recordName)
{
    return candidatesOf<QByteArray>(recordName, ".bmp", ".BMP", "bmp");
}

QList<QString> sheetNameCandidates(const QString &recordName)
{
    return candidatesOf<QString>(recordName, QStringLiteral(".bmp"), QStringLiteral(".BMP"),
                                 QStringLiteral("bmp"));
}

AlbumRead readAlbumPair(const AlbumSource &source, FileOps &ops, const LockWait &wait)
{
    return PairReader(source, ops, wait).read(true);
}

AlbumRead readAlbumRecord(const AlbumSource &source, FileOps &ops, const LockWait &wait)
{
    return PairReader(source, ops, wait).read(false);
}

} // namespace vuk
