/*
 * Answers accessibility queries about a cell's controls. Qt passes each object and a class name to
 * the factory, which wraps frames, boxes and captions in a `CellAccessible` with a fitting role.
 * text() works out the name at the moment of asking, from visibility and content, so nothing is
 * cached; the event filter only announces that the answer may have changed.
 */
#include "window/cellaccessible.h"

#include "window/captionlabel.h"
#include "window/cellframe.h"
#include "window/thumbbox.h"

#include <QEvent>

namespace vuk {

namespace {

QAccessibleInterface *cellInterface(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String(CellFrame::staticMetaObject.className()))
        return new CellAccessible(widget, QAccessible::Grouping);
    if (className == QLatin1String(ThumbBox::staticMetaObject.className()))
        return new CellAccessible(widget, QAccessible::Graphic);
    if (className == QLatin1String(CaptionLabel::staticMetaObject.className()))
        return new CellAccessible(widget, QAccessible::StaticText);
    // Null leaves the object to Qt's other factories and its default interface.
    return nullptr;
}

class VisibilityWatch : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            QAccessibleEvent changed(watched, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&changed);
        }
        // The filter only observes: the control still gets its show or hide event.
        return false;
    }
};

} // namespace

CellAccessible::CellAccessible(QWidget *control, QAccessible::Role role)
    : QAccessibleWidget(control, role)
{
}

void CellAccessible::install()
{
    // Qt keeps a factory once, however often it is installed.
    QAccessible::installFactory(cellInterface);
}

void CellAccessible::watchVisibility(QWidget *control)
{
    // The control is the watch's parent and so deletes it.
    control->installEventFilter(new VisibilityWatch(control));
}

QString CellAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return QAccessibleWidget::text(t);
    // isVisible() is false under a hidden parent too, so hiding the frame silences its box and
    // captions.
    if (!widget()->isVisible())
        return {};
    if (const auto *caption = qobject_cast<const CaptionLabel *>(widget()))
        return caption->text();
    return widget()->accessibleName();
}

} // namespace vuk
