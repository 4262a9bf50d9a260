#include "window/captionlabel.h"

#include <QPainter>
#include <QStyle>

namespace vuk {

CaptionLabel::CaptionLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    // A file name such as "<b>x</b>.jpg" is a name, not markup.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
}

QString CaptionLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void CaptionLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                          shownText(), foregroundRole());
}

} // namespace vuk
