#pragma once

class QLabel;
class QPushButton;
class QRect;
class QWidget;

// The labels and buttons of a window whose controls stand at fixed places
// keep their text whole whatever the font: under a desktop font larger than
// the one the places were made for, a label whose text does not fit grows,
// the controls below it move down by as much, and the area (and with it the
// window) grows with them; a button too narrow for its caption widens. What
// fits stays as it is, so does everything when every text fits: the fixed
// places are the least.
//
// A label's text fits when its lines, wrapped at its width if it wraps,
// are no higher than the label, and, if it does not wrap, no line is wider.
// A button's caption fits when it is no wider than the room the style
// leaves for it. A label that does not wrap, or a button, that its text
// does not fit is first widened: to the right (a label aligned right: to
// the left), then to the other side, as far as the next control in its rows
// or, at the area's edges, the margin of its nearer edge. A label's text
// still too wide then wraps, and the label grows down to the height its
// lines need. A control that holds a grown label (a panel behind labels)
// grows with it; a container's own fixed labels (a page) are fitted first
// and it grows as they need.
namespace FittedTexts {

// Whether the text fits the control as it stands.
bool fits(const QLabel *label);
bool fits(const QPushButton *button);

// The room the style leaves for a button's caption.
QRect captionRoom(const QPushButton *button);

// Fits the labels and buttons of the area and of the containers in it now.
void fit(QWidget *area);

// Fits them now and again whenever the area is shown, and whenever a
// control's text or font changes while it is shown (a change of the
// desktop's font included).
void keepFitted(QWidget *area);

// A label that shows a sample in a font chosen for it, which it may cut:
// it is left as it is.
void leaveAsIs(QLabel *label);
bool leftAsIs(const QLabel *label);

} // namespace FittedTexts
