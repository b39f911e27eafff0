#pragma once

#include <QColor>

class QWidget;

// The page that the program's fixed text colours are chosen for: black text
// on white. The styled results, the example window's fields and panel and
// the white windows (about, credits, update) draw their own colours, made
// to be read on it; a desktop theme's palette may give dark pages instead
// (a dark theme's), on which black text cannot be read. A widget given the
// light page here keeps it whatever the application's palette is, also
// after the palette changes while the program runs: the colours set on a
// widget are its own, which a change of the application's palette leaves.
namespace LightPage {

QColor page();
QColor text();

// A text view: its page (Base) and the colour of the text drawn without a
// colour of its own (Text). Its frame, scroll bar and selection keep the
// palette's colours.
void setOnView(QWidget *view);

// A window, a panel or a label: its background (Window) and the colour of
// its text (WindowText), for it and whatever it holds.
void setOnWindow(QWidget *window);

} // namespace LightPage
