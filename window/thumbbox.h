#pragma once

#include <QImage>
#include <QWidget>

namespace vuk {

// The thumbnail box of a cell: light cyan, with a persistent picture drawn at its top-left
// corner; where the picture does not cover the box, the cyan shows. Double-clicking it is
// the one thing a cell reacts to.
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

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
};

} // namespace vuk
