#pragma once

#include <QColor>
#include <QString>

#include <optional>

// The desktop theme's fonts, sizes and text colours, kept as module
// properties and refreshed on request: fully at the first start (empty
// selector), when the preferences restore their defaults, and when the
// desktop reports a change (the application object watches for it). No
// window reads them: they are kept as the theme the program last saw, the
// module's whole state, which its refreshes exist to keep.
//
// The theme font ids are those of the original system: 0 system font,
// 1 small system font, 2 small emphasized system font, 3 views font,
// 101 menu item font. Text colours: 1 dialog text active, 2 dialog text
// inactive, 17 bevel button text pressed.
namespace AppearanceModule {

extern QString ThemeSystemFont;
extern int ThemeSystemFontSize;
extern QString ThemeSmallSystemFont;
extern int ThemeSmallSystemFontSize;
extern QString ThemeSmallEmphasizedSystemFont;
extern int ThemeSmallEmphasizedSystemFontSize;
extern QString ThemeViewsFont;
extern int ThemeViewsFontSize;
extern int ThemeMenuItemFontSize;
extern QColor ThemeTextColorActive;
extern QColor ThemeTextColorInactive;
extern QColor ThemeTextColorPressed;

// Refreshes the groups the selector names ("sysf", "ssfn", "vfnt", "thme";
// empty: all) and always the menu item font size, last. Never fails.
void SetThemeProperties(const QString &which);

// A theme font's name or size straight from the desktop: empty or 0 when
// there is no answer.
QString TBGetThemeFont(int fontId);
int TBGetThemeSize(int fontId);
// The same behind the appearance test; an empty name or a size of 0 becomes
// the fallback.
QString TBGetThemeFont(int fontId, const QString &fallback);
int TBGetThemeSize(int fontId, int fallback);

QColor TBGetThemeTextColorActive();
QColor TBGetThemeTextColorInactive();
QColor TBGetThemeTextColorPressed();

// The desktop's appearance version: 0x0110 or more when a GUI application
// with a platform theme is running, none otherwise. Tests may pretend
// another answer (std::nullopt: no answer); reset with resetAppearanceVersion().
std::optional<int> appearanceVersion();
void pretendAppearanceVersion(std::optional<int> version);
void resetAppearanceVersion();

// Resets the properties to their state before the first refresh.
void clearThemeProperties();

} // namespace AppearanceModule
