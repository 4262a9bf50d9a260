/*
 * Lists the folders that readFolder finds, pairing each name's bytes with its shown text; a failed
 * read gives the error and no folders.
 */
#include "files/subfolders.h"

// Local
#include "core/displayname.h"
#include "core/folderread.h"
#include "core/naturalcompare.h"

// std
#include <algorithm>

namespace vuk {

SubfolderListing listSubfolders(const QByteArray &folder, const QString &folderText)
{
    SubfolderListing listing;
    FolderRead read = readFolder(folder, folderText, FolderRead::Kind::Folders);
    if (!read.ok()) {
        listing.error = std::move(read.error);
        return listing;
    }
    for (const QByteArray &name : read.names)
        listing.folders.append({shownName(name), name});
    // Different bytes can decode to the same text, so the comparison gets the bytes as well.
    std::sort(listing.folders.begin(), listing.folders.end(),
              [](const Subfolder &a, const Subfolder &b) {
                  return naturalNameLess(a.name, a.nativeName, b.name, b.nativeName);
              });
    return listing;
}

} // namespace vuk
