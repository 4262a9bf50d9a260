#pragma once

#include <QObject>

namespace vuk {

class MainFrm;

// Scrolling the album as users expect: the mouse wheel over the cell area or the scroll bar
// moves one row (160) per notch; PageUp and PageDown move a screen (the bar's page step),
// Home and End to the top and the bottom. Everything goes through the scroll bar's value,
// so the scroll bar's own rules (its range, `Scr_Change`) hold. GUI thread only.
class CellScrolling : public QObject
{
    Q_OBJECT

public:
    explicit CellScrolling(MainFrm &frm);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scrollBy(int steps);

    MainFrm &m_frm;
    int m_pendingDelta = 0; // wheel angle not yet worth a notch (touchpads)
};

} // namespace vuk
