#pragma once

#include <QAccessibleWidget>

namespace vuk {

// What assistive technology (a screen reader, through AT-SPI) is told about a cell's
// controls: the frame, which takes the keyboard focus, is a group, the thumbnail box a
// graphic, each named by the file name of the image that the cell shows; the captions are
// labels that read as their text. A control that is not on screen has no name: a cell never
// shown does not read "Label1", and a hidden cell does not go on naming the image it showed
// last. Installed by the main window before it makes its cells. GUI thread only.
class CellAccessible : public QAccessibleWidget
{
public:
    CellAccessible(QWidget *control, QAccessible::Role role);

    // Makes the accessibility of every CellFrame, ThumbBox and CaptionLabel this one.
    static void install();
    // From now on tells assistive technology that `control`'s name changed whenever the
    // control comes on screen or goes off it, also through its frame: only then does its
    // name change with its visibility.
    static void watchVisibility(QWidget *control);

    QString text(QAccessible::Text t) const override;
};

} // namespace vuk
