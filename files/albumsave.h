#pragma once

// Local
#include "files/albumwriter.h"

// Qt
#include <QByteArray>
#include <QString>

namespace vuk {

class FileOps;
class ThumbnailSheet;
struct Sengen;

// The name of page file i in the album's folder: img0.img, img01.img to img09.img, then
// img10.img and on.
QByteArray pageFileName(int i);
// The page work file i in the current folder: vuko0.vuk, vuko1.vuk and on.
QByteArray pageWorkFileName(int i);

// The save of the album on screen as the pair `target`, under one writer of the album:
//  1. the page step, only when an album was saved or opened before in this run
//     (`SheetSaved` is 1): each page work file vuko<i>.vuk of the current folder, for i from
//     0 to `ImgIdx`, is copied to the album's folder as pageFileName(i), replacing a file of
//     that name, and then deleted; each copy is committed on its own, before the pair;
//  2. the pair: the record `Album` with the count `ImgIdx` (the images imported, or the
//     count read by the open) as NAME.tp, the sheet as NAME.bmp, committed together.
// The page step copies regular files only, never through a link, and removes only the
// file it copied. On success `SheetSaved` is 1, `ImgCount` the count written and the record
// among `shownAlbumFiles`; on failure the album's pair is as it was and so are they. `TmpName` and
// `AlbumPath` name the files in hand as the save goes. `wait` passes the time while another writer
// holds the album's lock; `recovery`, when given, gets what finishing an interrupted save did
// first.
WriteStatus saveAlbum(Sengen &sengen, const ThumbnailSheet &sheet, const AlbumTarget &target,
                      FileOps &ops, const LockWait &wait = {}, Recovery *recovery = nullptr);

} // namespace vuk
