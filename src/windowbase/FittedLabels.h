#pragma once

class QLabel;
class QWidget;

// The labels of a window whose controls stand at fixed places keep their
// text whole whatever the font: under a desktop font larger than the one
// the places were made for, a label whose text does not fit grows, the
// controls below it move down by as much, and the area (and with it the
// window) grows with them. A label that fits stays as it is, so does
// everything when every label fits: the fixed places are the least.
//
// A label's text fits when its lines, wrapped at its width if it wraps,
// are no higher than the label, and, if it does not wrap, no line is wider.
// A label that does not fit is first widened, if it does not wrap: to the
// right (or, aligned right, to the left), as far as the next control in its
// rows or the area's edge with the same margin as on its other side; a
// text still too wide then wraps. Then it grows down to the height its
// lines need. A control that holds a grown label (a panel behind labels)
// grows with it; a container's own fixed labels (a page) are fitted first
// and it grows as they need.
namespace FittedLabels {

// Whether the label's text fits it as it stands.
bool fits(const QLabel *label);

// Fits the labels of the area and of the containers in it now.
void fit(QWidget *area);

// Fits them now and again whenever the area is shown, and whenever a
// label's text or font changes while it is shown (a change of the
// desktop's font included).
void keepFitted(QWidget *area);

// A label that shows a sample in a font chosen for it, which it may cut:
// it is left as it is.
void leaveAsIs(QLabel *label);
bool leftAsIs(const QLabel *label);

} // namespace FittedLabels
