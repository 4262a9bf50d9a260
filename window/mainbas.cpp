#include "window/mainbas.h"

#include "core/sengen.h"
#include "widgets/windowframe.h"
#include "window/cellgrid.h"
#include "window/mainfrm.h"
#include "window/mainlayout.h"

#include <QGuiApplication>
#include <QScreen>

namespace vuk {

namespace {

// Places `MainPic` and `Scr` in the client area that the window has now: again whenever a
// frame added by the window manager changes it. The bar's left edge counts its width as
// loaded, before it is narrowed.
void layoutContent(MainFrm &frm)
{
    frm.setContentGeometry(contentGeometry(frm.innerSize(), MainFrm::ScrDesignWidth,
                                           frm.cellAreaBorder(), frm.toolbarHeight()));
}

} // namespace

std::unique_ptr<MainFrm> InitMain(Sengen &sengen, ThumbnailSheet &sheet)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const Twips twips = measureTwips(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
    sengen.TwipsX = twips.x;
    sengen.TwipsY = twips.y;

    auto frm = std::make_unique<MainFrm>(sengen, sheet);

    StartupInput in;
    in.screen = screen->geometry().size();
    in.loadedWidth = frm->frameGeometry().width();
    in.toolbarHeight = frm->toolbarHeight();
    in.twipsPerPixelX = TwipsPerInch / screen->logicalDotsPerInchX();
    in.twipsPerPixelY = TwipsPerInch / screen->logicalDotsPerInchY();
    const QRect outer = startupGeometry(in).outer.translated(screen->geometry().topLeft());
    frm->applyOuterGeometry(outer);
    layoutContent(*frm);

    frm->show();
    // A window manager adds its frame only once the window is shown: keep the outer size.
    if (outerGeometry(*frm).size() != outer.size()) {
        frm->applyOuterGeometry(outer);
        layoutContent(*frm);
    }
    MainFrm *shown = frm.get();
    shown->reapplyOuterGeometryWhenFramed(outer, [shown] { layoutContent(*shown); });

    CellGrid &cells = frm->cells();
    cells.attach();
    SetCell(sengen, *frm);
    for (sengen.ImgIdx = 1; sengen.ImgIdx < CellGrid::CellCount; ++sengen.ImgIdx) {
        cells.create();
        const int n = sengen.ImgIdx;
        cells.move(n, nextCellPosition(n, cells.frame(n - 1), cells.frame(n).height()));
    }
    frm->update();
    sengen.ImgIdx = 0;
    return frm;
}

void SetCell(Sengen &sengen, MainFrm &frm)
{
    const int n = sengen.ImgIdx;
    QRect frame = frm.cells().frame(n);
    if (n == 0) {
        frame.moveTop(frm.toolbarHeight() + CellGap);
        frame.moveLeft(CellLeft);
    }
    frame.setSize(CellFrameSize);
    frm.cells().setGeometry(n, frame, CellPartsGeometry);
}

} // namespace vuk
