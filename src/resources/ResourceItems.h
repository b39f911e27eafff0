#pragma once

#include <QCursor>
#include <QImage>
#include <QString>

#include <memory>

// The program's pictures and text items. Each has an accessor named after
// the item; the first call loads it from the data directory by its number
// (pictures/<number>.svg or .png, texts/<number>.txt), the item is kept for
// the rest of the run, and every call hands out the same object: what one
// user changes in a kept picture, every later user sees.
//
// A missing picture never crashes a caller: the accessor returns a valid
// pointer to a null QImage (isNull() is true), keeps nothing and tries to
// load again at the next call. A missing text item is the empty text, kept
// like any other text.
//
// Pictures are drawn in logical pixels at the size their files give, with a
// device pixel ratio of 2 for sharp output on dense screens.
//
// Safe to call from any thread; the items are loaded under a lock.
namespace ResourceItems {

using Picture = std::shared_ptr<QImage>;

// --- Picture items ------------------------------------------------------------
Picture UpdatePrefMask();          // 173: mask of UpdatePrefIcon
Picture UpdatePrefIcon();          // 174: preferences window, Updates button
Picture UpdateIcon2();             // 175: update-available window, blink 2
Picture AppIconMask();             // 176: mask of the application icons
Picture UpdateIcon1();             // 177: update-available window, blink 1
Picture PrefsGeneralIcon();        // 190: preferences window, General button
Picture PrefsGeneralMask();        // 191
Picture icon_miniwindow_mask();    // 194
Picture icon_iconize_mask();       // 195
Picture icon_find_clipboard_mask(); // 196
Picture icon_iconize();            // 197: toolbar, iconize
Picture icon_miniwindow();         // 198: toolbar, expand/collapse
Picture icon_find_clipboard();     // 199: toolbar, find clipboard
Picture Icona_Tedesco();           // 205: English-German application icon
Picture Icona_Spagnolo();          // 206: English-Spanish application icon
Picture Icona_Italiano();          // 207: English-Italian application icon
Picture SplashScreen_ita();        // 208: English-Italian splash and about picture
Picture SplashScreen_deu();        // 209: English-German splash and about picture
Picture SplashScreen_esp();        // 210: English-Spanish splash and about picture
Picture Icona_Giapponese();        // 211: Japanese-English application icon
Picture back_available();          // 213: toolbar Back, enabled
Picture back_unavailable();        // 214: toolbar Back, disabled
Picture back_forwardmask();        // 215: mask of the four Back/Forward icons
Picture forward_available();       // 216: toolbar Forward, enabled
Picture forward_unavailable();     // 218: toolbar Forward, disabled
Picture SplashScreen_jap();        // 224: Japanese-English about picture
Picture SpeakerMask();             // 229
Picture SpeakerPict();             // 230: toolbar Speak, preferences Speech

// --- Text items ---------------------------------------------------------------
QString AbbreviationsLabel();      // 168: abbreviation legends, blocks <ege>...</ege>

// Link texts: three lines (caption, web address, help tag).
QString EGaE(); QString EGbE(); QString EGdE(); QString EGeE();
QString EGgE(); QString EGhE(); QString EGlE(); QString EGmE();

QString ESaE(); QString ESbE(); QString EScE(); QString ESdE();
QString ESeE(); QString ESfE(); QString ESgE(); QString EShE();
QString ESiE(); QString ESlE(); QString ESmE(); QString ESnE();

QString EIaE(); QString EIbE(); QString EIcE(); QString EIdE();
QString EIeE(); QString EIfE(); QString EIgE(); QString EIhE();
QString EIiE(); QString EIlE(); QString EImE(); QString EInE();

QString EIaI(); QString EIbI(); QString EIcI(); QString EIdI();
QString EIeI(); QString EIfI(); QString EIgI(); QString EIhI();
QString EIiI(); QString EIlI(); QString EImI(); QString EInI();

// A copy of the picture with the mask's shape cut out of it: the mask,
// drawn at its own size from the top left corner, keeps the picture's
// pixels where it is opaque. The kept picture stays as it is. A null image
// for a missing picture; the picture unmasked for a missing mask.
QImage maskedCopy(const Picture &picture, const Picture &mask);

// --- Loading by number ----------------------------------------------------------
// The kept picture or text of a number (the accessors above call these).
Picture pictureItem(int number);
QString textItem(int number);

// The cursor of a number, read afresh from cursors/<number>.svg at each
// call; hotSpot is the click point in logical pixels. A missing or
// unreadable cursor gives `fallback`. Needs a QGuiApplication.
QCursor getCursor(int number, QPoint hotSpot, Qt::CursorShape fallback);

// The pointing hand of web-site hot spots and links: cursor 3001.
QCursor pointingHandCursor();

// How often an item has been read from the data directory (pictures and
// texts counted apart); lets callers check the load-once rule.
int pictureLoadCount(int number);
int textLoadCount(int number);

// Releases every kept item; the next call of an accessor loads it again.
// Called once when the program ends, and by tests.
void releaseResourceItems();

} // namespace ResourceItems
