#pragma once

#include "FreeDictEntry.h"

#include <QString>
#include <QStringList>
#include <vector>

// Writes a dictionary database ("database_01.vdb") through EIdb(file),
// BooksTable.add and DicTable.add, from a tab-separated file or from the
// edition's FreeDict dictionaries. The database is built under a temporary
// name next to the output and takes the output's name only when it is
// complete, so a failed build leaves an existing file as it was. A book
// without entries is not written, so that no list offers it.
class DictionaryBuilder {
public:
    struct Book {
        QString name;
        qint64 id = 0;
        qint64 entries = 0;
    };
    struct Result {
        std::vector<Book> books;
        qint64 entries = 0;
        // Source entries with no translation, example or note of their own
        // (only references to other entries, or nothing at all).
        qint64 leftOut = 0;
    };

    // The sources of an edition: the main dictionary (entries of three
    // words or more go into "Phrase Book") and the further books.
    struct EditionSource {
        QString mainStem;                 // e.g. "freedict-eng-deu"
        QStringList furtherStems;         // e.g. "freedict-deu-eng"
        QStringList furtherNames;         // e.g. "German-English (FreeDict)"
        FreeDictEntry::Notes mainNotes = FreeDictEntry::Notes::Plain;
        // The main dictionary's translations lost the spaces between their
        // words; they are put back from the words of the further books'
        // headwords and of the translations that kept them.
        bool restoreSpaces = false;
    };
    static bool editionSource(const QString &edition, EditionSource *source);

    // Both throw std::runtime_error or VException with a plain message.
    // A dictionary's data is STEM.dict.dz in dictdFolder, or STEM.dict.
    static Result fromTsv(const QString &tsvFile, const QString &outFile);
    static Result fromEdition(const QString &edition, const QString &outFile,
                              const QString &dictdFolder = QStringLiteral("/usr/share/dictd"));
};
