#pragma once

#include <QLatin1String>

// The names of the menu bar's items, under which the windows register
// their command handlers and find the items they enable. The menu bar is
// built with the same names.
namespace MenuName {

// File
inline constexpr QLatin1String UntitledMenu9{"UntitledMenu9"};   // the File menu
inline constexpr QLatin1String MenuFileCheckUpdates{"MenuFileCheckUpdates"};
inline constexpr QLatin1String MenuFileClose{"MenuFileClose"};
inline constexpr QLatin1String MENUFileChiudiProgramma{"MENUFileChiudiProgramma"};
// The application's quit command; no item bears this name.
inline constexpr QLatin1String MENUFileQuit{"MENUFileQuit"};

// Edit
inline constexpr QLatin1String UntitledMenu2{"UntitledMenu2"};   // the Edit menu
inline constexpr QLatin1String MenuEditUndo{"MenuEditUndo"};
inline constexpr QLatin1String EditCut{"EditCut"};
inline constexpr QLatin1String EditCopy{"EditCopy"};
inline constexpr QLatin1String EditPaste{"EditPaste"};
inline constexpr QLatin1String EditClear{"EditClear"};
inline constexpr QLatin1String EditSelectAll{"EditSelectAll"};
inline constexpr QLatin1String MENUEditSpeak{"MENUEditSpeak"};
inline constexpr QLatin1String MenuEditFind{"MenuEditFind"};
inline constexpr QLatin1String MenuEditFindAgain{"MenuEditFindAgain"};
inline constexpr QLatin1String MENUEditPreferences{"MENUEditPreferences"};
inline constexpr QLatin1String MENUEditFindClipboard{"MENUEditFindClipboard"};

// Window
inline constexpr QLatin1String WindowMenu{"WindowMenu"};
inline constexpr QLatin1String WindowMinimizeWindow{"WindowMinimizeWindow"};
inline constexpr QLatin1String WindowIconizeWindow{"WindowIconizeWindow"};
inline constexpr QLatin1String WindowZoomWindow{"WindowZoomWindow"};
inline constexpr QLatin1String WindowSeparator1{"WindowSeparator1"};
inline constexpr QLatin1String WindowBringAllToFront{"WindowBringAllToFront"};
inline constexpr QLatin1String WindowSeparator3{"WindowSeparator3"};
inline constexpr QLatin1String MENUAppleAboutThisApplication{"MENUAppleAboutThisApplication"};

// Help
inline constexpr QLatin1String HelpMenu{"HelpMenu"};
inline constexpr QLatin1String MENUHelp{"MENUHelp"};
inline constexpr QLatin1String MenuFileVisitUs{"MenuFileVisitUs"};

} // namespace MenuName
