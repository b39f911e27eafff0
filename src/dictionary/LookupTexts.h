#pragma once

#include <QLocale>
#include <QString>

// The user-visible texts a lookup writes, in English until the caller fills
// them from the localized text table.
struct LookupTexts {
    QString foundLabel = QStringLiteral("Found: %f");
    QString foundTooManyLabel = QStringLiteral("Found %f, displayed %d");
    QString googleSearch = QStringLiteral("Google");
    QString googleImagesSearch = QStringLiteral("Images");
    QString mainDictionary = QStringLiteral("Main Dictionary");
    QString phraseBook = QStringLiteral("Phrase Book");
    QString lookupFailed = QStringLiteral("The dictionary could not be searched.");
    // Locales.kMainWDQueryTooLongTEXT
    QString queryTooLong = QStringLiteral("The word is too long to be looked up. Please type a shorter word.");
    // Formats the found count with its thousands separator.
    QLocale locale = QLocale(QLocale::English, QLocale::UnitedStates);
};
