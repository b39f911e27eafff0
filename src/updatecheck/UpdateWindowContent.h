#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// What the update-available window shows and opens, computed without any
// window.
namespace updatewindow {

// The update's text with every CR LF, LF CR and lone CR turned into one
// line feed; nothing else changes.
QString normalizeLineBreaks(const QString &text);

// The address that the Download button opens: an http or https address
// with a host (white space around it is dropped). None for anything else,
// so that a versions file cannot make the browser run a file or a script.
std::optional<QUrl> downloadAddress(const QString &url);

// The width of the Disable Checking button: its German and Spanish captions
// are longer than the others.
inline constexpr int kDisableButtonWidth = 138;
inline constexpr int kDisableButtonWideWidth = 216;
int disableButtonWidth(const QString &interfaceLanguage);

// The pictures the window's icon shows in turn: the application icon until
// the first tick, then the two update pictures alternately.
enum class Icon { Application, Update1, Update2 };
inline constexpr int kIconPeriodMs = 2500;
Icon nextIcon(Icon current);

} // namespace updatewindow
