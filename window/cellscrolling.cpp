#include "window/cellscrolling.h"

#include "window/mainfrm.h"

#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>

namespace vuk {

namespace {

// A wheel notch is 120 eighths of a degree.
constexpr int NotchDelta = 120;

} // namespace

CellScrolling::CellScrolling(MainFrm &frm) : QObject(&frm), m_scr(frm.Scr())
{
    // The scroll bar's own wheel handling would move several rows a notch.
    frm.MainPic()->installEventFilter(this);
    m_scr->installEventFilter(this);

    const auto bind = [&frm, this](Qt::Key key, auto action) {
        auto *shortcut = new QShortcut(QKeySequence(key), &frm);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    bind(Qt::Key_PageUp, [this] { m_scr->setValue(m_scr->value() - m_scr->pageStep()); });
    bind(Qt::Key_PageDown, [this] { m_scr->setValue(m_scr->value() + m_scr->pageStep()); });
    bind(Qt::Key_Home, [this] { m_scr->setValue(m_scr->minimum()); });
    bind(Qt::Key_End, [this] { m_scr->setValue(m_scr->maximum()); });
}

bool CellScrolling::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        m_pendingDelta += wheel->angleDelta().y();
        const int notches = m_pendingDelta / NotchDelta;
        m_pendingDelta -= notches * NotchDelta;
        // Wheel up (a positive delta) moves towards the top of the album.
        scrollBy(-notches);
        wheel->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void CellScrolling::scrollBy(int steps)
{
    if (steps != 0)
        m_scr->setValue(m_scr->value() + steps * m_scr->singleStep());
}

} // namespace vuk
