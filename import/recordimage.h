#pragma once

// Qt
#include <QByteArray>
#include <QSize>
#include <QString>

// Local
#include "core/albumrec.h"
#include "imaging/imageload.h"
#include "imaging/thumbnailsheet.h"

namespace vuk {

// The pattern and the size of the folder import: the first 100 entries of the folder's
// listing of "*.bmp;*.jpg" are imported, each reduced to fit 80 x 80.
inline constexpr int ImportLimit = AlbumRec::Capacity;
inline constexpr char ImportPatterns[] = "*.bmp;*.jpg";
inline constexpr QSize ThumbnailBox(ThumbnailSheet::SlotSize, ThumbnailSheet::SlotSize);

// A file that an import did not take, and why.
struct SkippedFile
{
    QString name;          // as shown, escaped where it has no text
    QByteArray nativeName; // its own bytes on disk
    QString reason;
};

// A matching file whose name no encoding gives back exactly: it cannot be recorded. It is
// named by escapedName (its valid UTF-8 as text, every other byte as \xHH), so that two
// such names never look the same.
SkippedFile unnamableFile(const QByteArray &nativeName);

// The step that every import takes for each file, the window's and vukalbum's alike: the
// file's decode (loadImage into ThumbnailBox) checked and written into entry `index` of
// `album`: FileName `name`, ImgSize the pixel size, FilePath `folder`, "/" and `name`.
// Returns why the file is skipped (the decode failed, or a side of its size does not fit
// the record's 16 bits), and then writes nothing. The thumbnail and ImgCount are the
// caller's, each front end placing them in its own order.
[[nodiscard]] QString recordImage(AlbumRec &album, int index, const QString &folder,
                                  const QString &name, const ImageLoad &load);

} // namespace vuk
