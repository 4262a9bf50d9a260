#include "window/mainbas.h"

#include "core/sengen.h"
#include "window/mainfrm.h"
#include "window/mainlayout.h"
#include "window/thumbbox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>

namespace vuk {

namespace {

// Steps 8 to 14 of the start-up: `MainPic` and `Scr` from the client area's size.
void layoutContent(MainFrm &frm)
{
    QWidget *mainPic = frm.MainPic();
    const int border = (mainPic->width() - mainPic->contentsRect().width()) / 2;
    const ContentGeometry c =
        contentGeometry(frm.innerSize(), frm.Scr()->width(), border, frm.Toolbar1()->height());
    mainPic->setGeometry(c.mainPic);
    frm.Scr()->setGeometry(c.scr);
}

} // namespace

std::unique_ptr<MainFrm> InitMain(Sengen &sengen)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const Twips twips = measureTwips(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
    sengen.TwipsX = twips.x;
    sengen.TwipsY = twips.y;

    auto frm = std::make_unique<MainFrm>(sengen);

    StartupInput in;
    in.screen = screen->geometry().size();
    in.loadedWidth = frm->frameGeometry().width();
    in.toolbarHeight = frm->Toolbar1()->height();
    in.twipsPerPixelX = TwipsPerInch / screen->logicalDotsPerInchX();
    in.twipsPerPixelY = TwipsPerInch / screen->logicalDotsPerInchY();
    const QRect outer = startupGeometry(in).outer.translated(screen->geometry().topLeft());
    const int scrLoadedWidth = frm->Scr()->width();
    frm->applyOuterGeometry(outer);
    layoutContent(*frm);

    frm->show();
    // A window manager adds its frame only once the window is shown: keep the outer size.
    if (frm->frameGeometry().size() != outer.size()) {
        frm->applyOuterGeometry(outer);
        frm->Scr()->resize(scrLoadedWidth, frm->Scr()->height());
        layoutContent(*frm);
    }

    frm->attachFirstCell();
    // The imaging object renders into 80 x 80: fitting to it reduces an image to a thumbnail.
    frm->ImgEdt().setSize(QSize(80, 80));
    SetCell(sengen, *frm);
    for (sengen.ImgIdx = 1; sengen.ImgIdx < MainFrm::CellCount; ++sengen.ImgIdx) {
        frm->createCell();
        const int n = sengen.ImgIdx;
        QWidget *frame = frm->Pic(n);
        const QWidget *before = frm->Pic(n - 1);
        if (n % 5 != 0)
            frame->move(before->x() + before->width() + 10, before->y());
        else
            frame->move(30, frame->height() + before->y() + 10);
    }
    frm->update();
    sengen.ImgIdx = 0;
    return frm;
}

void SetCell(Sengen &sengen, MainFrm &frm)
{
    const int n = sengen.ImgIdx;
    QWidget *frame = frm.Pic(n);
    if (n == 0) {
        const int toolbarHeight = frm.Toolbar1()->height();
        frame->move(frame->x(), toolbarHeight + 10);
        frame->move(30, frame->y());
    }
    frame->resize(100, 150);
    QWidget *box = frm.img(n);
    box->setGeometry(10, 10, 80, 80);
    frm.Lab_Nam(n)->setGeometry(5, 100, 90, 15);
    frm.Lab_Siz(n)->setGeometry(5, 125, 90, 15);
}

void ClearAlbum(Sengen &sengen, MainFrm &frm)
{
    frm.setStatusText(QString());
    // Before the start-up has created them, only some of the cells exist.
    for (sengen.CellIdx = 0; sengen.CellIdx < MainFrm::CellCount; ++sengen.CellIdx)
        if (QWidget *frame = frm.Pic(sengen.CellIdx))
            frame->hide();
    frm.SPic().clear();
    sengen.ImgIdx = 0;
}

} // namespace vuk
