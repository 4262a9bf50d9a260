#pragma once

#include <QLabel>

#include <optional>

namespace vuk {

// A cell's caption (`Lab_Nam`, `Lab_Siz`): one line of plain text, centred. A text wider
// than the caption is drawn elided in the middle with "…", so that both the start of a
// file name and its extension stay readable; text(), and with it the accessibility tree,
// keeps the whole text. A caption is 15 pixels high, less than a line of the desktop's
// usual fonts with Japanese in it: the text is drawn in the widget's font made just small
// enough for its line to fit that height, so that descenders ("jpg", "_") are not cut off.
class CaptionLabel : public QLabel
{
    Q_OBJECT

public:
    explicit CaptionLabel(const QString &text, QWidget *parent = nullptr);

    // The font the text is drawn in: the widget's own when the text's line fits the
    // caption's height, else the largest smaller pixel size in which it fits (at least 6
    // pixels).
    QFont shownFont() const;
    // The text as drawn.
    QString shownText() const;

    // The height of `text` laid out as one line in `font`.
    static qreal lineHeight(const QFont &font, const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The text elided to the caption's width in `shown`.
    QString elided(const QFont &shown) const;

    // The last font fitted, with what it was fitted for: each paint would otherwise lay the
    // text out once per pixel size tried.
    struct Fit
    {
        QString text;
        QFont font;
        int height = 0;
        QFont shown;
    };
    mutable std::optional<Fit> m_fit;
};

} // namespace vuk
