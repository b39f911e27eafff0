#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Writes a dictionary database ("database_01.vdb") through EIdb(file),
// BooksTable.add and DicTable.add, from a tab-separated file or from the
// edition's FreeDict dictionaries. The database is built under a temporary
// name next to the output and takes the output's name only when it is
// complete, so a failed build leaves an existing file as it was.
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
    };

    // The sources of an edition: the main dictionary (entries of three
    // words or more go into "Phrase Book") and the further books.
    struct EditionSource {
        QString mainStem;                 // e.g. "freedict-eng-deu"
        QStringList furtherStems;         // e.g. "freedict-deu-eng"
        QStringList furtherNames;         // e.g. "German-English (FreeDict)"
    };
    static bool editionSource(const QString &edition, EditionSource *source);

    // Both throw std::runtime_error or VException with a plain message.
    static Result fromTsv(const QString &tsvFile, const QString &outFile);
    static Result fromEdition(const QString &edition, const QString &outFile,
                              const QString &dictdFolder = QStringLiteral("/usr/share/dictd"));
};
