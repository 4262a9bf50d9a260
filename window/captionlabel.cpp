#include "window/captionlabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace vuk {

CaptionLabel::CaptionLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    // A file name such as "<b>x</b>.jpg" is a name, not markup.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
}

QFont CaptionLabel::shownFont() const
{
    constexpr int SmallestPixelSize = 6;
    const int height = contentsRect().height();
    if (m_fit && m_fit->text == text() && m_fit->font == font() && m_fit->height == height)
        return m_fit->shown;
    QFont shown = font();
    if (height > 0 && lineHeight(shown, text()) > height) {
        for (int size = QFontInfo(shown).pixelSize() - 1; size >= SmallestPixelSize; --size) {
            shown.setPixelSize(size);
            if (lineHeight(shown, text()) <= height)
                break;
        }
    }
    m_fit = Fit{text(), font(), height, shown};
    return shown;
}

qreal CaptionLabel::lineHeight(const QFont &font, const QString &text)
{
    // Laid out, the line takes the ascent and descent of every font it draws from: Japanese
    // characters come from a fallback font whose line is taller than the Latin one's.
    QTextLayout layout(text.isEmpty() ? QStringLiteral(" ") : text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.height();
}

QString CaptionLabel::shownText() const
{
    return elided(shownFont());
}

QString CaptionLabel::elided(const QFont &shown) const
{
    return QFontMetrics(shown).elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void CaptionLabel::paintEvent(QPaintEvent *)
{
    const QFont shown = shownFont();
    QPainter painter(this);
    painter.setFont(shown);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                          elided(shown), foregroundRole());
}

} // namespace vuk
