#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;
class Settings;
class SuggestionMailer;
struct Suggestion;

namespace platform {
class SystemServices;
}

// Controls and helpers the suggestion windows build their fixed layouts from.
namespace FormWidgets {

// The grey of the secondary labels and of the example window's captions.
inline const QColor kLabelGrey(147, 147, 147);
inline const QColor kExampleGrey(127, 127, 127);

// The small system font: two points below the window's font.
QFont smallFont(const QFont &base);
// The font of the results text (name and pixel size from the settings),
// for the fields in which entries are typed.
QFont resultsFont(const Settings *settings, const QFont &fallback);

// The top left of a frame of this size centred on the main screen's
// available area (at the area's top left when larger than the area).
QPoint centredOnMainScreen(const QSize &size);

// A label at a fixed place, text at its top left.
QLabel *label(QWidget *parent, const QRect &geometry, const QString &text, const QFont &font,
              const QColor &colour = Qt::black);

// Lets a suggestion window drive its mailer: Submit is disabled while a
// suggestion is under way; a failure enables it again and shows one alert
// (once the mailer has returned); a confirmed hand-over runs `sent`.
void driveMailer(SuggestionMailer *mailer, QPushButton *submitButton, platform::SystemServices &system,
                 std::function<void()> sent);
// Starts sending the suggestion; nothing while one is under way.
void submit(SuggestionMailer *mailer, QPushButton *submitButton, const Suggestion &suggestion);

// Disables a button. One that holds the focus hands it to its parent
// first: Qt would pass it on to the next control, a button that takes
// Return for itself or a field that selects its text for the next key to
// replace.
void disable(QPushButton *button);

} // namespace FormWidgets
