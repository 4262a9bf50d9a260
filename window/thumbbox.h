#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

namespace vuk {

// The thumbnail box of a cell: light cyan, with a persistent picture drawn at its top-left
// corner; where the picture does not cover the box, the cyan shows. A double-click on it
// opens its image; the left button pressed on it and moved past the desktop's drag
// distance starts a drag of it.
class ThumbBox : public QWidget
{
    Q_OBJECT

public:
    explicit ThumbBox(QWidget *parent = nullptr);

    static QColor background();

    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    // Block copy: `source`'s rectangle `sourceRect` onto the picture at `target`. The
    // picture grows to cover the box first, so the copy always lands.
    void copyFrom(const QImage &source, const QRect &sourceRect, const QPoint &target = {});
    void clearPicture();

signals:
    void doubleClicked();
    void dragStarted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
    // Where the left button went down on the box; none while it is up, or once a drag
    // has started.
    std::optional<QPoint> m_pressedAt;
};

} // namespace vuk
