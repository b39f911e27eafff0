#pragma once

#include <QString>

// A new dictionary entry as the user proposes it in the new-entry window,
// handed to the mailer. The translation breaks its lines with CR (13), one
// sense a line; the keys are separated by spaces.
struct NewEntrySuggestion {
    QString headword;
    QString translation;
    QString keys;
    QString bookName;      // the book chosen in the window, as its popup shows it
    QString editionCode;   // the build's edition, "eg902"

    // Headword and translation hold at least one character each (spaces
    // count); the keys may be empty.
    bool isComplete() const { return !headword.isEmpty() && !translation.isEmpty(); }
};
