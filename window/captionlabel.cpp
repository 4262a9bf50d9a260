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
    QFont shown = font();
    const int height = contentsRect().height();
    if (height <= 0 || lineHeight(shown, text()) <= height)
        return shown;
    for (int size = QFontInfo(shown).pixelSize() - 1; size >= SmallestPixelSize; --size) {
        shown.setPixelSize(size);
        if (lineHeight(shown, text()) <= height)
            break;
    }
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
    return QFontMetrics(shownFont()).elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void CaptionLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(shownFont());
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                          shownText(), foregroundRole());
}

} // namespace vuk
