#pragma once

#include "platform/core/RegEx.h"
#include "prefs/PrefStringArray.h"
#include "prefs/PrefsIntArray.h"

#include <QColor>
#include <QList>
#include <QString>

#include <memory>

class QComboBox;

// What the whole program shares outside the application object: the
// selected books and the stored unfound words, the name of the start-up
// state file, two colours of the results text, two window flags, and small
// helpers used across the program.
namespace Globals {

// The record ids of the books selected for lookup (empty means all books)
// and the stored unfound words. The start-up makes both and, on every run
// but the first, replaces them by the very lists the preferences hold.
extern std::shared_ptr<PrefsIntArray> seldict2;
extern std::shared_ptr<PrefStringArray> unfoundWord;
extern QString kStartupFileNAME;
extern QColor colBlue;
extern QColor colGreen;
extern bool valueAbbrevation;
extern bool ExampleVisible;

// Localizable constants, looked up at each read.
QString kAppType2();
QString kLangVersion();

void setBaseColors();

// The template with its first "%" + key replaced by the value; the
// template unchanged when it holds no such placeholder.
QString FormatString(const QString &templateText, const QString &key, const QString &value);

// Every match of the expression in the text from the byte offset on, left
// to right, into the caller's list (emptied first). Offsets are bytes of
// the UTF-8 text.
void FindAllMatches(const platform::RegEx &expression, const QString &text, int startOffset,
                    QList<platform::RegExMatch> &matches);

// The number, from 1, of the synthesizer's voice of that name; 0 when none
// has it or there is no synthesizer.
int getVoiceIndex(const QString &voiceName);

// Popup helpers. The sorted ones compare byte by byte, case-sensitively.
void SortedInsert(QComboBox *popup, const QString &s);
int SearchWithListSorted(const QComboBox *popup, const QString &s);
int Search(const QComboBox *popup, const QString &s);

// The text's number (as a double, like the text-to-number conversion)
// rounded to the nearest 32-bit integer; 0 for a text without a number.
int CInt(const QString &text);

// The start-up thread's one job: refill the main window's dictionary popup.
// It runs as a task on the event loop once the start-up has returned.
void startCheckPlugins();

} // namespace Globals
