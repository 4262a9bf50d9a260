#pragma once

#include <QFrame>

namespace vuk {

// The frame `Pic`(n) of a cell, which holds its thumbnail box and its captions. The cell
// takes the keyboard focus here (a click anywhere on it, Tab), and shows it with a frame
// in the highlight colour just inside its border; Enter or Return then says `entered`.
class CellFrame : public QFrame
{
    Q_OBJECT

public:
    // The focus frame's width, inside the frame's own border.
    static constexpr int FocusWidth = 2;

    explicit CellFrame(QWidget *parent = nullptr);

signals:
    void entered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace vuk
