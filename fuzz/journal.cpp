// The journal decoder: any bytes either fail or give entries that name only plain names of
// the folder, and entries of the present form write and read back as themselves.

#include "files/commitjournal.h"
#include "fuzz/memoryfile.h"

#include <cstddef>
#include <cstdint>

using namespace vuk;

namespace {

bool isPlain(const QByteArray &name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') &&
           !name.contains('\0');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QList<JournalEntry>> entries = decodeJournal(bytes);
    if (!entries)
        return 0;
    fuzz::require(!entries->isEmpty(), "a journal names at least one file");
    bool present = true;
    for (const JournalEntry &e : *entries) {
        fuzz::require(isPlain(e.target) && isPlain(e.temporary) &&
                          (e.backup.isEmpty() || isPlain(e.backup)),
                      "a journal names nothing outside its folder");
        fuzz::require(e.backup.isEmpty() || !e.newFile.known() || e.oldFile.known(),
                      "a backup of the present form has its identity");
        present = present && e.newFile.known();
    }
    if (present)
        fuzz::require(decodeJournal(encodeJournal(*entries)) == entries,
                      "entries of the present form read back as themselves");
    return 0;
}
