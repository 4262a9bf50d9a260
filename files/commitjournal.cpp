/*
 * Turns the list of a commit's files into text and back, refusing text that is not whole.
 * encodeJournal() writes a first line, one tab-separated line per entry and an end line whose
 * checksum covers everything before it. decodeJournal() checks that end line first and the fields
 * after it, and returns nothing at the first mismatch, so a caller gets the full list or none.
 */
#include "files/commitjournal.h"

// Local
#include "files/fnv1a.h"
#include "files/lowerhex.h"

namespace vuk {

namespace {

const QByteArray Magic = "vuk-intent 1";
const QByteArray EndMark = "end ";
const QByteArray NoBackup = "-";

QByteArray checksum(const QByteArray &bytes)
{
    return hex8(fnv1a(bytes));
}

std::optional<QByteArray> fromHex(const QByteArray &hex)
{
    // Checked first because QByteArray::fromHex skips characters that are not hex digits instead
    // of failing.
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

} // namespace

QByteArray encodeJournal(const QList<JournalEntry> &entries)
{
    QByteArray out = Magic + '\n';
    for (const JournalEntry &e : entries) {
        // Hex keeps a tab or line break inside a file name from splitting the line: "a.tp" is
        // written as 612e7470, and "-" cannot be mistaken for a name.
        out += e.target.toHex() + '\t' + e.temporary.toHex() + '\t' +
               QByteArray::number(qulonglong(e.inode)) + '\t' +
               (e.backup.isEmpty() ? NoBackup : e.backup.toHex()) + '\n';
    }
    return out + EndMark + checksum(out) + '\n';
}

std::optional<QList<JournalEntry>> decodeJournal(const QByteArray &bytes)
{
    if (!bytes.endsWith('\n'))
        return std::nullopt;
    const qsizetype endLine = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
    const QByteArray body = bytes.left(endLine);
    if (bytes.mid(endLine) != EndMark + checksum(body) + '\n')
        return std::nullopt;
    QList<QByteArray> lines = body.split('\n');
    lines.removeLast(); // after the last line break
    // The last test demands at least one entry, so the encoding of an empty list does not decode.
    if (lines.isEmpty() || lines.takeFirst() != Magic || lines.isEmpty())
        return std::nullopt;

    QList<JournalEntry> entries;
    for (const QByteArray &line : std::as_const(lines)) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 4)
            return std::nullopt;
        const std::optional<QByteArray> target = fromHex(fields[0]);
        const std::optional<QByteArray> temporary = fromHex(fields[1]);
        bool number = false;
        const qulonglong inode = fields[2].toULongLong(&number);
        std::optional<QByteArray> backup = QByteArray();
        if (fields[3] != NoBackup)
            backup = fromHex(fields[3]);
        if (!target || !temporary || !number || !backup || !isPlainName(*target) ||
            !isPlainName(*temporary) || (!backup->isEmpty() && !isPlainName(*backup)))
            return std::nullopt;
        entries.append({*target, *temporary, inode, *backup});
    }
    return entries;
}

} // namespace vuk
