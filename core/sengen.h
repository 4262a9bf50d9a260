#pragma once

#include "albumrec.h"
#include "dialogmode.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace vuk {

// A record file that holds the album on screen as it is: the one it was opened from, or one
// it has been saved as since, with the record as read there or written.
struct ShownAlbumFile
{
    QByteArray recordPath; // the file system's bytes
    AlbumRec record;

    bool operator==(const ShownAlbumFile &) const = default;
};

// All state shared by the windows and procedures: the one album record and the run-time
// variables. The application owns the single instance and hands it to the windows.
// Integers are 16-bit signed; the flags hold exactly 0 or 1.
struct Sengen
{
    AlbumRec Album;

    float TwipsX = 0;       // twips per pixel, horizontal, unrounded
    int16_t TwipsY = 0;     // twips per pixel, vertical, rounded half to even
    DialogMode DlgMode{};   // None, FolderImport, Save or Open
    int16_t ImgIdx = 0;     // cell index at start-up; album index during an import
    int16_t CellNo = 0;     // cell receiving the next thumbnail during an import
    int16_t TopRow = 0;     // first album row shown in the cells
    QString TmpName;        // work file in hand
    QString AlbumPath;      // album file being written or read
    int16_t SheetSaved = 0; // 1 once an album has been saved or opened this run
    int16_t ColorBits = 0;  // screen colour depth in bits per pixel
    int16_t MaxImages = 0;  // import limit, set to 100 by the program entry
    int16_t ScrollReady = 0;
    QString OpenDir;
    int16_t AlbumShown = 0;
    // The record file of the album on screen when it was opened from its files, as the
    // file system's bytes; empty after an import or New.
    QByteArray openedRecordPath;
    // The record files that hold the album on screen, which a save may replace without a
    // question; emptied by an import and New.
    QList<ShownAlbumFile> shownAlbumFiles;
};

} // namespace vuk
