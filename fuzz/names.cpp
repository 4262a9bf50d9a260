// The names of a folder's files: the text a name's bytes are shown and recorded as, the
// escaped and terminal-safe forms, and the folder listing itself on a real folder holding
// a file of that name. An input with a NUL byte is a listing pattern, then the name.

#include "core/cp932.h"
#include "core/displayname.h"
#include "core/utf8.h"
#include "fuzz/memoryfile.h"
#include "import/folderlisting.h"

#include <QDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using namespace vuk;

namespace {

bool hasTerminalControl(const QString &text)
{
    // toUcs4 joins surrogate pairs, so a character above U+FFFF is tested as one code point.
    for (const char32_t c : text.toUcs4()) {
        if (isTerminalControl(c))
            return true;
    }
    return false;
}

// A folder of its own for the listing, on a memory file system where there is one.
class Folder
{
public:
    Folder()
    {
        const QByteArray base = QDir("/dev/shm").exists() ? "/dev/shm" : "/tmp";
        m_path = base + "/vukfuzz-names-XXXXXX";
        // mkdtemp overwrites the six X in place with the name it picked, so it needs the writable
        // buffer that data() gives.
        if (!mkdtemp(m_path.data()))
            std::abort();
    }
    // rmdir removes an empty folder only, so this relies on checkListing unlinking its file after
    // each listing.
    ~Folder() { ::rmdir(m_path.constData()); }

    const QByteArray &path() const { return m_path; }

private:
    QByteArray m_path;
};

void checkName(const QByteArray &bytes)
{
    const std::optional<QString> name = decodeFileName(bytes);
    if (name) {
        // One of the two encodings has to match. If the single byte B1 is read as ｱ, its UTF-8
        // form is three bytes long, so only the CP932 side can hold.
        fuzz::require(name->toUtf8() == bytes || encodeCp932(*name) == bytes,
                      "a name's text gives its bytes back");
    }
    const std::optional<QString> utf8 = decodeUtf8Strict(bytes);
    const QString escaped = escapedName(bytes);
    if (utf8)
        fuzz::require(escaped == *utf8, "valid UTF-8 is shown as it is");
    else
        fuzz::require(escaped.contains(QLatin1String("\\x")), "an undecodable byte is escaped");

    const QString shown = terminalName(bytes);
    fuzz::require(!hasTerminalControl(shown), "nothing a terminal acts on");
    // A slash added or lost would move a boundary between components: a/b/c has two, and so must
    // its shown form.
    fuzz::require(shown.count(QLatin1Char('/')) == bytes.count('/'), "components stay apart");
    if (name)
        fuzz::require(!hasTerminalControl(terminalText(*name)), "text made safe");

    if (const std::optional<QString> path = decodePath(bytes))
        fuzz::require(path->count(QLatin1Char('/')) == bytes.count('/'), "path components kept");
}

void checkListing(const QByteArray &bytes, const QString &pattern)
{
    // One folder serves every input. Each call leaves it empty again, which the check for one file
    // at most depends on.
    static Folder folder;
    // Skips what cannot be created as a single file on Linux: an empty or overlong name, one with
    // a slash or NUL, and the two dot entries.
    if (bytes.isEmpty() || bytes.size() > 255 || bytes.contains('/') || bytes.contains('\0') ||
        bytes == "." || bytes == "..")
        return;
    const QByteArray path = folder.path() + '/' + bytes;
    // The file system may still refuse the name; the input is then skipped and does not count as a
    // broken property.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    ::close(fd);

    const std::optional<QString> name = decodeFileName(bytes);
    // "*" has to list the file, whereas the input's own pattern may or may not match it, so an
    // empty listing is accepted there.
    for (const QString &patterns : {QStringLiteral("*"), pattern}) {
        const FolderListing listing = listFolder(folder.path(), QStringLiteral("fuzz"), patterns);
        fuzz::require(listing.ok(), "the folder reads");
        fuzz::require(listing.entries.size() + listing.unnamable.size() <= 1, "one file at most");
        // A leading dot keeps the file out of both lists, whatever the pattern, so the checks
        // below do not apply.
        if (bytes.startsWith('.')) {
            fuzz::require(listing.entries.isEmpty() && listing.unnamable.isEmpty(),
                          "hidden files stay out");
            continue;
        }
        if (!listing.entries.isEmpty()) {
            // The two lists exclude each other: an entry needs a name that decodes, an unnamable
            // file one that does not.
            fuzz::require(name && listing.entries[0].name == *name, "listed by its text");
            fuzz::require(listing.entries[0].nativeName == bytes, "listed with its bytes");
        }
        if (!listing.unnamable.isEmpty())
            fuzz::require(!name && listing.unnamable[0] == bytes, "unnamable by its bytes");
        if (patterns == QLatin1String("*"))
            fuzz::require(listing.entries.size() + listing.unnamable.size() == 1, "* lists it");
    }
    ::unlink(path.constData());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nul = input.indexOf('\0');
    // Split at the first NUL: "*.jpg", NUL, "a.jpg" has it at index 5 and gives the pattern
    // "*.jpg" and the name "a.jpg". Further NULs stay in the name, which checkName still tests and
    // checkListing passes over.
    const QByteArray bytes = nul < 0 ? input : input.mid(nul + 1);
    const QString pattern = nul < 0 ? QStringLiteral("*") : QString::fromUtf8(input.left(nul));
    checkName(bytes);
    checkListing(bytes, pattern);
    return 0;
}
