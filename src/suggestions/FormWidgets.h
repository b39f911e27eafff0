#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;
class Settings;

// Controls and helpers the suggestion windows build their fixed layouts from.
namespace FormWidgets {

// The grey of the secondary labels and of the example window's captions.
inline const QColor kLabelGrey(147, 147, 147);
inline const QColor kExampleGrey(127, 127, 127);

// The small system font: two points below the window's font.
QFont smallFont(const QFont &base);
// The font of the results text (name and pixel size from the settings),
// for the fields in which entries are typed.
QFont resultsFont(const Settings &settings, const QFont &fallback);

// The top left of a frame of this size centred on the main screen's
// available area (at the area's top left when larger than the area).
QPoint centredOnMainScreen(const QSize &size);

// A label at a fixed place, text at its top left: in the palette's text
// colour, or in a grey of its own (a GreyLabel, which stays readable on a
// dark page).
QLabel *label(QWidget *parent, const QRect &geometry, const QString &text, const QFont &font,
              const QColor &grey = QColor());

// Enables or disables a control. One that holds the focus hands it to its
// parent before it is disabled: Qt would pass it on to the next control, a
// button that takes Return for itself or a field that selects its text for
// the next key to replace.
void setEnabled(QWidget *control, bool enabled);

} // namespace FormWidgets
