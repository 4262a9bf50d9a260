#include "window/cellscrolling.h"

#include "window/mainfrm.h"

#include <QShortcut>
#include <QWheelEvent>

namespace vuk {

namespace {

// A wheel notch is 120 eighths of a degree.
constexpr int NotchDelta = 120;

} // namespace

CellScrolling::CellScrolling(MainFrm &frm) : QObject(&frm), m_frm(frm)
{
    // The scroll bar's own wheel handling would move several rows a notch.
    frm.installWheelFilter(this);

    const auto bind = [&frm, this](Qt::Key key, auto action) {
        auto *shortcut = new QShortcut(QKeySequence(key), &frm);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    bind(Qt::Key_PageUp,
         [this] { m_frm.setScrollValue(m_frm.scrollValue() - MainFrm::ScrPageStep); });
    bind(Qt::Key_PageDown,
         [this] { m_frm.setScrollValue(m_frm.scrollValue() + MainFrm::ScrPageStep); });
    bind(Qt::Key_Home, [this] { m_frm.setScrollValue(0); });
    bind(Qt::Key_End, [this] { m_frm.setScrollValue(MainFrm::ScrMaximum); });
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
        m_frm.setScrollValue(m_frm.scrollValue() + steps * MainFrm::ScrRowStep);
}

} // namespace vuk
