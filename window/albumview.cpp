#include "window/albumview.h"

#include "core/sengen.h"
#include "imaging/thumbnailsheet.h"
#include "window/mainfrm.h"
#include "window/thumbbox.h"

#include <QLabel>
#include <QScrollBar>

namespace vuk {

QString sizeCaption(int width, int height, SizeMark mark)
{
    const QString joint =
        mark == SizeMark::Times ? QStringLiteral(" \u00D7") : QStringLiteral(" x");
    return QLatin1Char(' ') + QString::number(width) + joint + QLatin1Char(' ') +
           QString::number(height);
}

AlbumView::AlbumView(Sengen &sengen, MainFrm &frm) : m_sengen(sengen), m_frm(frm)
{
    m_cellImage.fill(NoImage);
    connect(frm.Scr(), &QScrollBar::valueChanged, this, &AlbumView::Scr_Change);
}

void AlbumView::ShiftBand()
{
    Sengen &s = m_sengen;
    for (s.CellIdx = 5; s.CellIdx <= 9; ++s.CellIdx) {
        m_frm.setCellVisible(s.CellIdx, false);
        m_frm.Pic(s.CellIdx)->repaint();
    }
    for (s.CellIdx = 0; s.CellIdx <= 4; ++s.CellIdx) {
        const int lower = s.CellIdx + 5;
        m_frm.img(s.CellIdx)->setPicture(m_frm.img(lower)->picture());
        m_frm.Lab_Nam(s.CellIdx)->setText(m_frm.Lab_Nam(lower)->text());
        m_frm.Lab_Siz(s.CellIdx)->setText(m_frm.Lab_Siz(lower)->text());
        m_cellImage[s.CellIdx] = m_cellImage[lower];
        m_cellImage[lower] = NoImage;
    }
}

void AlbumView::Scr_Change()
{
    if (m_sengen.ScrollReady != 1)
        return;
    m_sengen.TopRow = static_cast<int16_t>(m_frm.Scr()->value() / MainFrm::ScrRowStep);
    RedrawCells();
    m_frm.repaint();
}

void AlbumView::RedrawCells()
{
    Sengen &s = m_sengen;
    for (s.CellIdx = 0; s.CellIdx <= 9; ++s.CellIdx) {
        const int n = s.CellIdx;
        const int i = s.TopRow * 5 + n;
        if (s.Album.ImgCount >= i + 1 && s.AlbumShown != 0) {
            const int column = n < 5 ? n : n - 5;
            const int row = n < 5 ? s.TopRow : s.TopRow + 1;
            m_frm.setCellVisible(n, true);
            m_frm.img(n)->copyFrom(m_frm.SPic().image(),
                                   QRect(ThumbnailSheet::SlotSize * column,
                                         ThumbnailSheet::SlotSize * row, ThumbnailSheet::SlotSize,
                                         ThumbnailSheet::SlotSize));
            m_frm.Lab_Nam(n)->setText(s.Album.FileName[i]);
            m_frm.Lab_Siz(n)->setText(
                sizeCaption(s.Album.ImgSize[i][0], s.Album.ImgSize[i][1], SizeMark::LetterX));
            m_frm.img(n)->repaint();
            m_cellImage[n] = static_cast<int16_t>(i);
        } else {
            m_frm.setCellVisible(n, false);
            m_cellImage[n] = NoImage;
        }
    }
}

} // namespace vuk
