/*
 * Turns bytes into a list of planned files and back. A record is a name byte, a kind byte, a
 * two-byte length with the low byte first, and the content. Decoding accepts any input, and what
 * encodeFolderImage writes reads back the same for up to MaxFiles records of at most 65535 content
 * bytes each.
 */
#include "fuzz/folderimage.h"

#include "files/albumlock.h"
#include "files/albumtemp.h"

namespace vuk::fuzz {

namespace {

constexpr int MaxFiles = 12;

} // namespace

// The byte wraps round a table of 6 fixed names and 3 endings times 4 numbers, 18 in all, so 0 and
// 18 both give "trip.tp". Adding or moving a name changes what existing inputs mean.
QByteArray plannedName(uint8_t name)
{
    static const QList<QByteArray> names = [] {
        const QByteArray prefix = albumTempPrefix("trip");
        QList<QByteArray> all{"trip.tp",
                              "trip.bmp",
                              "other.txt",
                              prefix + "1.tmp",
                              albumLockName("trip"),
                              albumTempPrefix("trap") + "00000001.undo"};
        for (const char *ending : {".tmp", ".intent", ".undo"})
            for (int i = 1; i <= 4; ++i)
                all.append(prefix + QByteArray::number(i).rightJustified(8, '0') + ending);
        return all;
    }();
    return names[name % names.size()];
}

QList<PlannedFile> decodeFolderImage(const QByteArray &bytes)
{
    QList<PlannedFile> files;
    qsizetype at = 0;
    while (at + 4 <= bytes.size() && files.size() < MaxFiles) {
        PlannedFile file;
        file.name = uint8_t(bytes[at]);
        // The top bit asks for a recipe and does not disturb the kind, as 0x80 is a multiple of 4:
        // 0x82 is a Fifo with `recipe` set.
        const uint8_t kind = uint8_t(bytes[at + 1]);
        file.kind = PlannedFile::Kind(kind % 4);
        file.recipe = kind & 0x80;
        const qsizetype length =
            qsizetype(uint8_t(bytes[at + 2])) | qsizetype(uint8_t(bytes[at + 3])) << 8;
        at += 4;
        // A length that runs past the input gives a shorter content, and `at` advances by what was
        // really taken.
        file.content = bytes.mid(at, length);
        at += file.content.size();
        files.append(file);
    }
    return files;
}

QByteArray encodeFolderImage(const QList<PlannedFile> &files)
{
    QByteArray out;
    for (const PlannedFile &file : files) {
        out.append(char(file.name));
        out.append(char(file.kind | (file.recipe ? 0x80 : 0)));
        out.append(char(file.content.size() & 0xff));
        out.append(char(file.content.size() >> 8));
        out.append(file.content);
    }
    return out;
}

} // namespace vuk::fuzz
