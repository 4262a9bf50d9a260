/*
 * Makes the cells' widgets and keeps them in four parallel arrays, where one index stands for one
 * cell. The constructor makes element 0, attach moves it into the cell area, and each create call
 * adds the next element from element 0's current layout. Array slots from m_count upwards are
 * null, and apart from hideFrame the methods that take a cell number expect a cell that already
 * exists. Signals of a cell's box and frame come out as the grid's own signals carrying the cell's
 * index.
 */
#include "window/cellgrid.h"

#include "window/captionlabel.h"
#include "window/cellaccessible.h"
#include "window/cellframe.h"
#include "window/mainlayout.h"
#include "window/thumbbox.h"

namespace vuk {

namespace {

const QColor White(255, 255, 255);

void setWhiteBackground(QWidget *widget)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, White);
    widget->setPalette(pal);
    // A child widget does not paint its palette's Window colour unless it fills its own
    // background.
    widget->setAutoFillBackground(true);
}

QLabel *newCaption(const QString &text, const QRect &geometry, QWidget *frame)
{
    auto *label = new CaptionLabel(text, frame);
    setWhiteBackground(label);
    label->setGeometry(geometry);
    return label;
}

void setElement(QObject *control, const char *array, int index)
{
    // All elements of an array share one objectName, so only the "index" property tells them
    // apart.
    control->setObjectName(QLatin1String(array));
    control->setProperty("index", index);
}

} // namespace

CellGrid::CellGrid(QWidget &client, QWidget &area, QObject &window) : QObject(&window), m_area(area)
{
    // Must come before the first cell, so that the accessibility of its controls is already set up
    // when they are made.
    CellAccessible::install();
    makeCell(client);
}

// The next element of the four arrays, in `parent`, hidden. Every element is made as
// element 0 was designed: a white sunken frame with the thumbnail box and the captions
// "Label1" and "Label2" in their places. A later element then takes element 0's place and
// layout as the start-up has set them since, as a copy of element 0 would.
void CellGrid::makeCell(QWidget &parent)
{
    Q_ASSERT(m_count < CellCount);
    const int n = m_count;
    auto *frame = new CellFrame(&parent);
    setWhiteBackground(frame);
    frame->setGeometry(QRect(QPoint(0, 0), CellFrameSize));
    auto *box = new ThumbBox(frame);
    box->setGeometry(CellPartsGeometry.thumbnail);
    QLabel *name = newCaption(QStringLiteral("Label1"), CellPartsGeometry.name, frame);
    QLabel *size = newCaption(QStringLiteral("Label2"), CellPartsGeometry.size, frame);
    // Geometry and picture come from element 0 as it is now, but the captions keep their initial
    // texts.
    if (n > 0) {
        frame->setGeometry(m_pic[0]->geometry());
        box->setGeometry(m_img[0]->geometry());
        box->setPicture(m_img[0]->picture());
        name->setGeometry(m_labNam[0]->geometry());
        size->setGeometry(m_labSiz[0]->geometry());
    }

    m_pic[n] = frame;
    m_img[n] = box;
    m_labNam[n] = name;
    m_labSiz[n] = size;
    setElement(frame, "Pic", n);
    setElement(box, "img", n);
    setElement(name, "Lab_Nam", n);
    setElement(size, "Lab_Siz", n);
    // Reads the arrays through controls(n), so the four slots must be filled by now. Each control
    // is hidden explicitly, so showing the frame later does not bring its parts up with it.
    for (QWidget *control : controls(n)) {
        control->hide();
        CellAccessible::watchVisibility(control);
    }
    // The index is captured by value, so each connection keeps reporting its own cell.
    connect(box, &ThumbBox::doubleClicked, this, [this, n] { emit cellOpened(n); });
    connect(box, &ThumbBox::dragStarted, this, [this, n] { emit cellDragged(n); });
    connect(frame, &CellFrame::entered, this, [this, n] { emit cellOpened(n); });
    m_count = n + 1;
}

void CellGrid::attach()
{
    // Box and captions are children of the frame and move along with it.
    m_pic[0]->setParent(&m_area);
    m_pic[0]->hide();
}

void CellGrid::create()
{
    makeCell(m_area);
}

void CellGrid::show(int n, const QImage &picture, const QString &name, const QString &size)
{
    // Picture and captions are set while a hidden cell is still hidden, so it never appears with
    // its previous contents.
    m_img.at(n)->copyFrom(picture, picture.rect());
    setCaptions(n, name, size);
    setVisible(n, true);
}

void CellGrid::setVisible(int n, bool visible)
{
    for (QWidget *control : controls(n))
        control->setVisible(visible);
}

void CellGrid::hideFrame(int n)
{
    // Lets callers loop over all ten indexes before the start-up has created every cell.
    if (!m_pic.at(n))
        return;
    m_pic[n]->hide();
}

std::array<QWidget *, 4> CellGrid::controls(int n) const
{
    return {m_pic.at(n), m_img.at(n), m_labNam.at(n), m_labSiz.at(n)};
}

QImage CellGrid::picture(int n) const
{
    return m_img.at(n)->picture();
}

void CellGrid::setPicture(int n, const QImage &picture)
{
    m_img.at(n)->setPicture(picture);
}

QString CellGrid::nameText(int n) const
{
    return m_labNam.at(n)->text();
}

QString CellGrid::sizeText(int n) const
{
    return m_labSiz.at(n)->text();
}

void CellGrid::setCaptions(int n, const QString &name, const QString &size)
{
    m_labNam.at(n)->setText(name);
    m_labSiz.at(n)->setText(size);
    // The frame takes the keyboard focus for the image that the box shows.
    m_pic.at(n)->setAccessibleName(name);
    m_img.at(n)->setAccessibleName(name);
}

void CellGrid::redraw(int n)
{
    m_pic.at(n)->repaint();
}

bool CellGrid::isShown(int n) const
{
    // isHidden reflects the frame's own flag; isVisible would also be false while the window
    // itself is not shown.
    return !m_pic.at(n)->isHidden();
}

int CellGrid::cellOf(const QObject *control) const
{
    // Only existing cells are compared, so a null control matches no empty slot and gives -1.
    for (int n = 0; n < m_count; ++n)
        if (control == m_pic[n] || control == m_img[n] || control == m_labNam[n] ||
            control == m_labSiz[n])
            return n;
    return -1;
}

int CellGrid::focusedCell() const
{
    // focusWidget is null when nothing in the window has the focus, which cellOf turns into -1.
    return cellOf(m_pic[0]->window()->focusWidget());
}

void CellGrid::focusCell(int n)
{
    m_pic.at(n)->setFocus(Qt::OtherFocusReason);
}

QObject *CellGrid::dragSource(int n) const
{
    return m_img.at(n);
}

void CellGrid::installFilter(QObject *filter)
{
    // Cells made after this call do not get the filter, so it belongs after the last create.
    for (int n = 0; n < m_count; ++n)
        m_pic[n]->installEventFilter(filter);
}

QRect CellGrid::frame(int n) const
{
    return m_pic.at(n)->geometry();
}

void CellGrid::move(int n, const QPoint &topLeft)
{
    m_pic.at(n)->move(topLeft);
}

void CellGrid::setGeometry(int n, const QRect &frame, const CellParts &parts)
{
    // The frame's rectangle is in the cell area's coordinates, those of the parts are relative to
    // the frame.
    m_pic.at(n)->setGeometry(frame);
    m_img.at(n)->setGeometry(parts.thumbnail);
    m_labNam.at(n)->setGeometry(parts.name);
    m_labSiz.at(n)->setGeometry(parts.size);
}

const QWidget *CellGrid::Pic(int n) const
{
    return m_pic.at(n);
}

} // namespace vuk
