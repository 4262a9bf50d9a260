// The folder scan that sorts an album's leftovers, and the recovery that acts on them, on a
// real folder made from the input: whatever the folder holds, nothing outside it and
// nothing of another name changes, no link, FIFO or folder is removed or followed, the
// pair afterwards holds only bytes that some file held before, and a second recovery
// finds nothing more to do.

#include "files/leftovers.h"
#include "core/uniquefd.h"
#include "files/albumfolder.h"
#include "files/commitjournal.h"
#include "files/fileidentity.h"
#include "files/fileops.h"
#include "files/pairrecovery.h"
#include "fuzz/folderimage.h"
#include "fuzz/memoryfile.h"

#include <QMap>
#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vuk;
using namespace vuk::fuzz;

namespace {

// One folder tree in shared memory, made once per process. `folder` is what each input fills;
// `sentinel` lies beside it and is the target of the planned links, so that a write through a link
// would show as changed bytes there.
struct Sandbox
{
    Sandbox()
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array and is read
        // only after the call.
        char made[] = "/dev/shm/vukfuzz-XXXXXX";
        if (!::mkdtemp(made))
            std::abort();
        root = made;
        folder = root + "/album";
        sentinel = root + "/sentinel";
        ::mkdir(folder.constData(), 0755);
    }
    QByteArray root;
    QByteArray folder;
    QByteArray sentinel;
};

const Sandbox &sandbox()
{
    static const Sandbox box;
    return box;
}

QByteArray readAll(const QByteArray &path)
{
    QByteArray out;
    // O_NOFOLLOW makes a link fail to open, and O_NONBLOCK keeps a FIFO without a writer from
    // hanging the run. What cannot be opened reads as empty.
    const UniqueFd fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return out;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd.get(), buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    return out;
}

QList<QByteArray> namesIn(const QByteArray &folder)
{
    QList<QByteArray> out;
    const UniqueDir dir(::opendir(folder.constData()));
    if (!dir)
        std::abort();
    while (const dirent *entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            out.append(name);
    }
    return out;
}

// Each name with its type and, for a regular file, its bytes.
QMap<QByteArray, QPair<mode_t, QByteArray>> snapshot(const QByteArray &folder)
{
    QMap<QByteArray, QPair<mode_t, QByteArray>> out;
    for (const QByteArray &name : namesIn(folder)) {
        struct stat info;
        const QByteArray path = folder + '/' + name;
        // lstat records a link as a link, not as the file it points to. Types other than regular
        // files keep empty bytes, so two snapshots compare them by type alone.
        if (::lstat(path.constData(), &info) != 0)
            continue;
        out.insert(name,
                   {info.st_mode & S_IFMT, S_ISREG(info.st_mode) ? readAll(path) : QByteArray()});
    }
    return out;
}

// unlinkat without flags removes files, links and FIFOs but fails on a folder, which then goes to
// rmdir. That takes only an empty folder, which is how the planned ones are made.
void clear(const QByteArray &folder)
{
    for (const QByteArray &name : namesIn(folder))
        if (::unlinkat(AT_FDCWD, (folder + '/' + name).constData(), 0) != 0)
            ::rmdir((folder + '/' + name).constData());
}

// Writes `bytes` as the new file `path`, or ends the run.
void create(const QByteArray &path, const QByteArray &bytes, mode_t mode)
{
    // O_EXCL refuses a name that exists, even as a link, so nothing is written through a link made
    // earlier. A short write ends the run too, since the later checks rely on the exact bytes.
    const UniqueFd fd(::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!fd || ::write(fd.get(), bytes.constData(), size_t(bytes.size())) != bytes.size())
        std::abort();
}

// Reads three bytes an entry, two entries at most: target, temporary, and a byte whose low bit
// says whether there is a backup and whose other bits name it. 0, 6, 15 gives "trip.tp", the first
// ".tmp" of the numbered names and, as 15 >> 1 is 7, the second one as backup. Fewer than three
// bytes give an empty file.
QByteArray journalFrom(const QByteArray &recipe, const QMap<QByteArray, QByteArray> &contents)
{
    QList<JournalEntry> entries;
    for (qsizetype i = 0; i + 3 <= recipe.size() && entries.size() < 2; i += 3) {
        JournalEntry e;
        e.target = plannedName(uint8_t(recipe[i]));
        e.temporary = plannedName(uint8_t(recipe[i + 1]));
        // The temporary's planned bytes or, when none are planned, the target's, which describes a
        // folder where the rename has already taken place.
        e.newFile = identityOf(contents.value(e.temporary, contents.value(e.target)));
        if (uint8_t(recipe[i + 2]) & 1) {
            e.backup = plannedName(uint8_t(recipe[i + 2]) >> 1);
            e.oldFile = identityOf(contents.value(e.backup));
            e.oldOwner = ::geteuid();
        }
        entries.append(e);
    }
    return entries.isEmpty() ? QByteArray() : encodeJournal(entries);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Sandbox &box = sandbox();
    // Both the folder and the sentinel start afresh, so that what one input leaves behind cannot
    // affect the checks of the next.
    clear(box.folder);
    const QByteArray secret = "outside the album's folder";
    ::unlink(box.sentinel.constData());
    create(box.sentinel, secret, 0600);

    const QList<PlannedFile> files =
        decodeFolderImage(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    // Gathered before any file is made, because a recipe may name files that are planned after it
    // and needs their bytes for the identities.
    QMap<QByteArray, QByteArray> contents;
    for (const PlannedFile &file : files)
        if (!file.recipe && file.kind == PlannedFile::Regular)
            contents.insert(plannedName(file.name), file.content);
    // The first file planned under a name is made; the folder was emptied above, so the
    // names made so far are all it holds.
    QSet<QByteArray> made;
    for (const PlannedFile &file : files) {
        const QByteArray name = plannedName(file.name);
        const QByteArray path = box.folder + '/' + name;
        if (made.contains(name))
            continue;
        bool ok = true;
        switch (file.kind) {
        case PlannedFile::Regular:
            create(path, file.recipe ? journalFrom(file.content, contents) : file.content, 0644);
            break;
        case PlannedFile::Link:
            ok = ::symlink(box.sentinel.constData(), path.constData()) == 0;
            break;
        case PlannedFile::Fifo:
            ok = ::mkfifo(path.constData(), 0644) == 0;
            break;
        case PlannedFile::Folder:
            ok = ::mkdir(path.constData(), 0755) == 0;
            break;
        }
        // A name whose creation failed stays free for a later record.
        if (ok)
            made.insert(name);
    }
    // Taken from the disk, not from the plan, so it holds what was really made, journals included.
    const auto before = snapshot(box.folder);
    QSet<QByteArray> heldBefore;
    for (const auto &entry : before)
        if (entry.first == S_IFREG)
            heldBefore.insert(entry.second);

    AlbumFolder folder;
    fuzz::require(folder.open(box.folder, QStringLiteral("album")), "the folder opens");
    FileOps ops;
    // The scan's result is checked against `before`, so it has to come ahead of the recovery,
    // which may remove files. A name missing from `before` yields type 0, which is not S_IFREG,
    // and so fails the check as well.
    const LeftoverScan scan = scanLeftovers(folder, "trip", trustFor(folder, "trip"));
    for (const QByteArray &name : scan.strays)
        fuzz::require(before.value(name).first == S_IFREG, "only regular files are strays");
    for (const FoundJournal &journal : scan.journals)
        fuzz::require(before.value(journal.name).first == S_IFREG, "only regular journals");
    const Recovery first = recoverAlbum(folder, "trip", QStringLiteral("trip"), ops);
    // Printed ahead of the check, whose fixed text does not tell the reason.
    if (!first.error.isEmpty())
        std::fprintf(stderr, "%s\n", first.error.toUtf8().constData());
    fuzz::require(first.error.isEmpty(), "recovery on a tmpfs does not fail");

    const auto after = snapshot(box.folder);
    fuzz::require(readAll(box.sentinel) == secret, "nothing outside the folder changes");
    // Names fall into three groups. The pair is left to the next loop, as recovery may replace it.
    // Names of the album's temporary form may lose their regular files, but a link, FIFO or folder
    // must keep its type. Other names must keep both type and bytes; a removed one reads as type 0
    // and fails.
    for (auto it = before.begin(); it != before.end(); ++it) {
        const QByteArray &name = it.key();
        const bool albumsForm = albumTempKind(name, "trip").has_value();
        const bool pair = name == "trip.tp" || name == "trip.bmp";
        if (it.value().first != S_IFREG && !pair)
            fuzz::require(after.value(name).first == it.value().first,
                          "no link, FIFO or folder of the album's name form is removed");
        if (!albumsForm && !pair)
            fuzz::require(after.value(name) == it.value(), "files of other names stay");
    }
    // Compared by content with all regular files held before, not by name, since recovery may fill
    // the pair from a temporary or a backup. A missing pair file passes.
    for (const QByteArray &name : {QByteArray("trip.tp"), QByteArray("trip.bmp")})
        if (after.value(name).first == S_IFREG)
            fuzz::require(heldBefore.contains(after.value(name).second),
                          "the pair holds only bytes that the folder held");
    for (auto it = after.begin(); it != after.end(); ++it)
        fuzz::require(before.contains(it.key()) || it.key() == "trip.tp" || it.key() == "trip.bmp",
                      "nothing new but the pair");

    // Nothing has touched the folder since the first recovery, so any commit or removal reported
    // here is work which that one left undone.
    const Recovery second = recoverAlbum(folder, "trip", QStringLiteral("trip"), ops);
    fuzz::require(second.commit == Recovery::Commit::None && second.removed == 0,
                  "a second recovery finds nothing more to do");
    return 0;
}
