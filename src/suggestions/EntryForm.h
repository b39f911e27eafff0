#pragma once

#include <QString>
#include <QStringList>

class AppTypeConst;

// What the new-entry and example windows show, computed without widgets:
// the captions of the edition, the abbreviation legend spread over four
// labels, the sample entry of a book, the unfound-words count, the book
// row chosen at opening and the line breaks of the edit fields.
namespace EntryForm {

// The edition code of the constants ("eg902"); empty without them.
QString editionCode(const AppTypeConst *edition);

// The captions over the headword and the translation fields.
struct Captions {
    QString headword;
    QString translation;
};
// By the first two letters of the edition code: each edition names its own
// languages ("eg" English and German, "es" English and Spanish, "je"
// Japanese and English, any other English and Italian).
Captions captions(const QString &editionCode);

// The four legend labels: label k shows the CR-separated items 3k+1 to 3k+3
// of the legend, three lines joined by CR, a missing item as an empty line;
// items after the twelfth are not shown.
inline constexpr int kLegendLabels = 4;
QStringList legendLabels(const QString &legend);

// A sample entry, its translation one sense a line (CR between lines).
struct Sample {
    QString headword;
    QString translation;
    QString keys;
    bool operator==(const Sample &) const = default;
};
// The sample of the book of this name (the localized names of the main
// dictionary, the phrase book, American slang, business English and
// Internet words; a CR at the end of either name is disregarded); empty
// texts for any other book.
Sample sample(const QString &bookName);

// The count under the unfound-words list: "0 items", "1 items", "12 items".
QString countText(qsizetype rows);

// The book row chosen when the popup is filled: the second (the main
// dictionary in the usual list), the only one of a one-row list, none (-1)
// of an empty list.
int initialBookRow(int rows);

// The edit fields break lines with LF; the texts of the program with CR.
QString toFieldText(const QString &text);
QString fromFieldText(const QString &fieldText);

} // namespace EntryForm
