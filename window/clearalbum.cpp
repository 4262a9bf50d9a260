#include "window/clearalbum.h"

#include "core/sengen.h"
#include "imaging/thumbnailsheet.h"
#include "window/cellgrid.h"
#include "window/mainfrm.h"

namespace vuk {

void ClearAlbum(Sengen &sengen, MainFrm &frm, ThumbnailSheet &SPic)
{
    frm.setStatusText(QString());
    frm.setStatusNote(QString());
    // Before the start-up has created them, only some of the cells exist.
    for (int n = 0; n < CellGrid::CellCount; ++n)
        frm.cells().hideFrame(n);
    SPic.clear();
    sengen.ImgIdx = 0;
    sengen.openedRecordPath.clear();
    sengen.shownAlbumFiles.clear();
}

} // namespace vuk
