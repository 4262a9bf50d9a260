#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace vuk::fuzz {

// A folder described by bytes, for the folder scan's target: records of a name, a kind and
// a content. The names come from a table of the album "trip"'s own (its pair, temporaries,
// journals of each kind, its lock file) and a few others; a journal's content can be asked
// for as a recipe, so that the fuzzer reaches journals that decode and name the folder's
// files with their real identities.
struct PlannedFile
{
    enum Kind : uint8_t
    {
        Regular,
        Link, // to a file outside the folder
        Fifo,
        Folder,
    };

    uint8_t name = 0;
    Kind kind = Regular;
    bool recipe = false; // content is journal entries: (target, temporary, backup) name bytes
    QByteArray content;
};

QByteArray plannedName(uint8_t name);
QList<PlannedFile> decodeFolderImage(const QByteArray &bytes);
QByteArray encodeFolderImage(const QList<PlannedFile> &files);

} // namespace vuk::fuzz
