/*
 * Turns the file list of a commit into the bytes of a journal and back. Encoding writes the lines
 * and seals them with a checksum over all that comes before it. Decoding works from the outside
 * in: the last line break, the checksum line, the first line, then the fields of each entry. One
 * bad field rejects the whole journal, so a caller gets all the entries or none and cannot act on
 * half a commit.
 */
#include "files/commitjournal.h"

// Local
#include "files/fnv1a.h"
#include "files/lowerhex.h"

// Std
#include <algorithm>

namespace vuk {

namespace {

const QByteArray FirstForm = "vuk-intent 1";
const QByteArray Magic = "vuk-intent 2";
const QByteArray EndMark = "end ";
const QByteArray None = "-";
constexpr int FirstFormFields = 4;
constexpr int Fields = 8;
constexpr qsizetype ChecksumBytes = 32;

QByteArray checksum(const QByteArray &bytes)
{
    return hex8(fnv1a(bytes));
}

// QByteArray::fromHex skips characters that are not hex digits, so a damaged name would turn into
// another one; the text is therefore checked before it is converted.
std::optional<QByteArray> fromHex(const QByteArray &hex)
{
    if (hex.isEmpty() || hex.size() % 2 != 0 || !isLowerHex(hex))
        return std::nullopt;
    return QByteArray::fromHex(hex);
}

// A name in the folder itself: no separator, no NUL, not "." or "..".
bool isPlainName(const QByteArray &name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') &&
           !name.contains('\0');
}

std::optional<qint64> number(const QByteArray &field)
{
    // Digits only: toLongLong would take a sign and blanks.
    if (field.isEmpty() || field.size() > 19 ||
        !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return field.toLongLong();
}

QByteArray identityFields(const FileIdentity &identity)
{
    return QByteArray::number(identity.size) + '\t' + identity.checksum.toHex();
}

// Size and checksum stand or fall together; the checksum must be 64 hex digits, which give the 32
// bytes.
std::optional<FileIdentity> identity(const QByteArray &size, const QByteArray &sum)
{
    const std::optional<qint64> bytes = number(size);
    const std::optional<QByteArray> digest = fromHex(sum);
    if (!bytes || !digest || digest->size() != ChecksumBytes)
        return std::nullopt;
    return FileIdentity{*bytes, *digest};
}

// Indexes `f` unchecked: the caller must have made sure of 4 fields for the first form and 8 for
// the second.
std::optional<JournalEntry> decodeEntry(const QList<QByteArray> &f, bool firstForm)
{
    const std::optional<QByteArray> target = fromHex(f[0]);
    const std::optional<QByteArray> temporary = fromHex(f[1]);
    bool isNumber = false;
    const qulonglong inode = f[2].toULongLong(&isNumber);
    if (!target || !temporary || !isNumber || !isPlainName(*target) || !isPlainName(*temporary))
        return std::nullopt;
    JournalEntry e{*target, *temporary, inode, {}, {}, {}, -1};
    // The second form puts the new file's size and checksum in fields 3 and 4, which moves the
    // backup to 5. A "-" cannot be mistaken for a name, since a file named "-" is written as "2d".
    const QByteArray &backup = firstForm ? f[3] : f[5];
    if (backup != None) {
        const std::optional<QByteArray> name = fromHex(backup);
        if (!name || !isPlainName(*name))
            return std::nullopt;
        e.backup = *name;
    }
    // Both identities keep their size of -1 here, so known() is false for them, and the owner
    // stays -1.
    if (firstForm)
        return e;
    const std::optional<FileIdentity> newFile = identity(f[3], f[4]);
    if (!newFile)
        return std::nullopt;
    e.newFile = *newFile;
    // The old file's identity and owner go with its backup.
    const QByteArray oldFields = f[6] + '\t' + f[7];
    // The fields were split at tabs and hold none, so comparing the joined text is the same as
    // asking that each be "-".
    if (e.backup.isEmpty())
        return oldFields == None + '\t' + None ? std::optional(e) : std::nullopt;
    const QList<QByteArray> owned = f[7].split(':');
    const std::optional<FileIdentity> oldFile =
        owned.size() == 2 ? identity(f[6], owned[0]) : std::nullopt;
    const std::optional<qint64> owner = owned.size() == 2 ? number(owned[1]) : std::nullopt;
    // The limit is the largest 32-bit user id, 4294967295.
    if (!oldFile || !owner || *owner > 0xFFFFFFFFll)
        return std::nullopt;
    e.oldFile = *oldFile;
    e.oldOwner = *owner;
    return e;
}

} // namespace

// A line: target, temporary, inode, the new file's size and checksum, backup, the old
// file's size and "checksum:owner" ("-" for each of the last three without a backup).
QByteArray encodeJournal(const QList<JournalEntry> &entries)
{
    QByteArray out = Magic + '\n';
    for (const JournalEntry &e : entries) {
        out += e.target.toHex() + '\t' + e.temporary.toHex() + '\t' +
               QByteArray::number(qulonglong(e.inode)) + '\t' + identityFields(e.newFile) + '\t';
        // An entry with a backup needs a known old size and owner: a -1 would be written with its
        // sign, which number() refuses, and the journal would not decode.
        if (e.backup.isEmpty())
            out += None + '\t' + None + '\t' + None;
        else
            out += e.backup.toHex() + '\t' + identityFields(e.oldFile) + ':' +
                   QByteArray::number(qlonglong(e.oldOwner));
        out += '\n';
    }
    return out + EndMark + checksum(out) + '\n';
}

std::optional<QList<JournalEntry>> decodeJournal(const QByteArray &bytes)
{
    if (!bytes.endsWith('\n'))
        return std::nullopt;
    // The search starts before the final line break, so it finds the one that ends the body. In
    // "a\nend x\n", 8 bytes, it starts at 6 and finds 1; the last line begins at 2 and the body is
    // "a\n". With no earlier line break the body is empty.
    const qsizetype endLine = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
    const QByteArray body = bytes.left(endLine);
    if (bytes.mid(endLine) != EndMark + checksum(body) + '\n')
        return std::nullopt;
    QList<QByteArray> lines = body.split('\n');
    lines.removeLast(); // after the last line break
    if (lines.isEmpty())
        return std::nullopt;
    const QByteArray magic = lines.takeFirst();
    const bool firstForm = magic == FirstForm;
    // A journal without entries is refused too, so an empty list does not survive encoding and
    // decoding.
    if ((!firstForm && magic != Magic) || lines.isEmpty())
        return std::nullopt;

    QList<JournalEntry> entries;
    for (const QByteArray &line : std::as_const(lines)) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != (firstForm ? FirstFormFields : Fields))
            return std::nullopt;
        const std::optional<JournalEntry> entry = decodeEntry(fields, firstForm);
        if (!entry)
            return std::nullopt;
        entries.append(*entry);
    }
    return entries;
}

} // namespace vuk
