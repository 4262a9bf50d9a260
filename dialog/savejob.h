#pragma once

// Local
#include "files/albumwriter.h"

// Std
#include <functional>

namespace vuk {

class DiaLog;
class ThumbnailSheet;
struct Sengen;

// The save of the dialog's OK command (mode 2): the album on screen as NAME.tp and NAME.bmp
// in the dialog's folder, NAME being the name box's text (saveAlbum). Nothing on the main
// window changes. GUI thread only.
class SaveJob
{
public:
    SaveJob(Sengen &sengen, const ThumbnailSheet &sheet);

    // Shown what the save found and did first, when that is worth a word: an interrupted
    // save finished, another user's leftovers left alone (Recovery::summary).
    void setNoteHandler(std::function<void(const QString &)> handler)
    {
        m_note = std::move(handler);
    }

    // With the dialog still shown: refuses a name that cannot name an album, with its
    // message, and asks before replacing files that are not album files, and before
    // replacing an album that is not the one on screen (shownAlbumFiles), naming both
    // counts; No by default. False keeps the dialog for another name.
    bool check(DiaLog &dialog);
    // Writes the album; a failure throws OkError with the writer's message, which names the
    // file, and the number 55 when another holder has the album.
    void run(DiaLog &dialog);

private:
    AlbumTarget targetOf(const DiaLog &dialog) const;

    Sengen &m_sengen;
    const ThumbnailSheet &m_sheet;
    std::function<void(const QString &)> m_note;
};

} // namespace vuk
