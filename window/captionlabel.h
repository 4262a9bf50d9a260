#pragma once

#include <QLabel>

namespace vuk {

// A cell's caption (`Lab_Nam`, `Lab_Siz`): one line of plain text, centred. A text wider
// than the caption is drawn elided in the middle with "…", so that both the start of a
// file name and its extension stay readable; text(), and with it the accessibility tree,
// keeps the whole text.
class CaptionLabel : public QLabel
{
    Q_OBJECT

public:
    explicit CaptionLabel(const QString &text, QWidget *parent = nullptr);

    // The text as drawn.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vuk
