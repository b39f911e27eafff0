#include "app/SessionSetup.h"

#include "dictionary/StartupStateFile.h"
#include "platform/core/DataDirectory.h"
#include "platform/engine/ImageReadAhead.h"
#include "prefs/Settings.h"
#include "resources/AppTypeConst.h"
#include "resources/Locales.h"

#include <QDir>

namespace {
LookupTexts lookupTexts()
{
    LookupTexts texts;
    texts.foundLabel = Locales::kMainWDFoundLABEL();
    texts.foundTooManyLabel = Locales::kMainWDFoundTooManyLABEL();
    texts.googleSearch = Locales::kGoogleSearch();
    texts.googleImagesSearch = Locales::kGoogleImagesSearch();
    texts.mainDictionary = Locales::kMainWDchooseDictFilePOP3();
    texts.phraseBook = Locales::kMainWDchooseDictFilePOP2();
    texts.queryTooLong = Locales::kMainWDQueryTooLongTEXT();
    return texts;
}
} // namespace

SessionSetup::SessionSetup(Settings &settings, QObject *owner)
    : settings_(settings), session_(settings_, owner)
{
    session_.setTexts(lookupTexts());
}

void SessionSetup::open(const QString &dictionaryPath, std::unique_ptr<ImageReadAhead> readAhead,
                        const QString &dataFolder, const AppTypeConst *edition)
{
    session_.setDictionaryFile(dictionaryPath, std::move(readAhead));
    session_.openDictionary();
    // The stored books that the dictionary does not hold are dropped, so
    // that the book popup and the lookups agree on what is chosen.
    session_.dropBooksNotInDictionary();

    // The view kept from the last run: the user's start-up state file, or
    // the default copy beside the dictionary.
    const QString tag = edition ? edition->versionCheckingTag : QString();
    session_.setStartupFiles(
        dataFolder.isEmpty() ? QString() : QDir(dataFolder).filePath(StartupStateFile::fileName()),
        QDir(platform::dataDirectory()).filePath(StartupStateFile::fileName()),
        StartupStateFile::editionDefaultCounts(tag));

    // A stored kind of search that no row runs with is put right.
    session_.setKindOfSearch(session_.kindOfSearch());
}

int SessionSetup::StoredSettings::kindOfSearch() const
{
    return settings_.kindOfSearch();
}

void SessionSetup::StoredSettings::setKindOfSearch(int row)
{
    settings_.setKindOfSearch(row);
}

QList<qint32> SessionSetup::StoredSettings::selectedBooks() const
{
    return settings_.selectedBooks();
}

void SessionSetup::StoredSettings::setSelectedBooks(const QList<qint32> &ids)
{
    settings_.setSelectedBooks(ids);
}

QString SessionSetup::StoredSettings::resultsFont() const
{
    return settings_.resultsFont();
}

int SessionSetup::StoredSettings::resultsSize() const
{
    return settings_.resultsSize();
}
