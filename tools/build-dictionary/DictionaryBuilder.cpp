/*
 * Writes the dictionary database either from TSV rows or from an edition's dictd dictionaries.
 * build() creates a temporary database, runs a fill callback inside one transaction and renames
 * the file onto the output only after it is closed. fromTsv groups rows into books by name in
 * first-seen order. fromEdition reads the main dictionary and restores its spaces if asked. It
 * writes the main book and a phrase book for headwords of three or more words, then each further
 * book that exists and has entries. Result counts the books, the entries per book, and the source
 * entries that were left out.
 */
#include "DictionaryBuilder.h"

#include "DictdSource.h"
#include "FreeDictEntry.h"
#include "SpaceRestorer.h"
#include "TsvSource.h"
#include "dictionary/EIdb.h"
#include "platform/engine/VException.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// Builds into a temporary file and moves it over outFile when done.
DictionaryBuilder::Result build(const QString &outFile,
                                const std::function<void(EIdb &, DictionaryBuilder::Result &)> &fill)
{
    const QString temporary = outFile + QStringLiteral(".building");
    // A leftover temporary from an earlier run is removed before EIdb opens the name.
    QFile::remove(temporary);
    DictionaryBuilder::Result result;
    try {
        EIdb db(temporary);
        db.BeginTransaction();
        fill(db, result);
        db.Commit();
        db.Flush();
        db.Close();
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    // The rename happens only after Close, so the output name never refers to a half-written
    // database.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(outFile).constData()) != 0) {
        QFile::remove(temporary);
        fail(QStringLiteral("cannot write %1").arg(outFile));
    }
    return result;
}

struct DictdFiles {
    QString index;
    QString data;
    bool exist() const { return QFile::exists(index) && QFile::exists(data); }
};

// The dictionary STEM in folder: its data compressed (as Debian installs
// it) or plain.
DictdFiles dictdFiles(const QString &folder, const QString &stem)
{
    const QString base = folder + QLatin1Char('/') + stem;
    const QString packed = base + QStringLiteral(".dict.dz");
    // The ".dict.dz" file is preferred when present; otherwise the plain ".dict" name is returned
    // even if it is missing, and exist() decides later.
    return {base + QStringLiteral(".index"), QFile::exists(packed) ? packed : base + QStringLiteral(".dict")};
}

// The entries of one dictionary, in its data's order; those that carry no
// text of their own are counted in *leftOut.
std::vector<FreeDictEntry> readEntries(const DictdFiles &files, FreeDictEntry::Notes notes, qint64 *leftOut)
{
    std::vector<FreeDictEntry> entries;
    // DictdSource throws on an unreadable or damaged file, and that ends the whole build.
    for (const QString &text : DictdSource(files.index, files.data).entries()) {
        if (auto entry = FreeDictEntry::fromText(text, notes))
            entries.push_back(std::move(*entry));
        else
            ++*leftOut;
    }
    return entries;
}

// The translations of `entries` with their spaces put back, from the words
// of the further dictionaries' headwords and of the items ("a, b; 2. c")
// of the translations that kept their spaces.
void restoreSpaces(std::vector<FreeDictEntry> &entries, const std::vector<DictdFiles> &further)
{
    SpaceRestorer restorer;
    // Left-out entries of the further books do not count here; only their headwords are used.
    qint64 ignored = 0;
    for (const DictdFiles &files : further) {
        if (!files.exist())
            continue;
        for (const FreeDictEntry &entry : readEntries(files, FreeDictEntry::Notes::Plain, &ignored))
            restorer.learn(entry.headword);
    }
    // The pattern splits at the start of the text, at ", " and at "; ", each optionally followed
    // by a sense number. For example, "1. a b, c; 2. d e" yields "a b", "c" and "d e", and only "a
    // b" and "d e" are learned.
    static const QRegularExpression itemSeparator(QStringLiteral("(?:^|, |; )(?:\\d+\\. )?"));
    for (const FreeDictEntry &entry : entries) {
        for (const QString &item : entry.translation.split(itemSeparator, Qt::SkipEmptyParts)) {
            if (item.contains(QLatin1Char(' ')))
                restorer.learn(item);
        }
    }
    // Restoring starts only after every phrase has been learned, so the first entries profit from
    // words taken from later ones.
    for (FreeDictEntry &entry : entries)
        entry.translation = restorer.restore(entry.translation);
}

} // namespace

// An unknown edition returns false and leaves *source unchanged. Each known edition has exactly
// one further stem and one matching name.
bool DictionaryBuilder::editionSource(const QString &edition, EditionSource *source)
{
    using Notes = FreeDictEntry::Notes;
    struct Known {
        const char *edition, *main, *further, *name;
        Notes mainNotes;
        bool restoreSpaces;
    };
    // Debian's English-Spanish dictionary has lost the spaces inside many
    // of its translations ("mermeladademanzanas"); the Japanese-English one
    // is JMdict's.
    static const Known known[] = {
        {"eg902", "freedict-eng-deu", "freedict-deu-eng", "German-English (FreeDict)", Notes::Plain, false},
        {"ei902", "freedict-eng-ita", "freedict-ita-eng", "Italian-English (FreeDict)", Notes::Plain, false},
        {"es902", "freedict-eng-spa", "freedict-spa-eng", "Spanish-English (FreeDict)", Notes::Plain, true},
        {"je902", "freedict-jpn-eng", "freedict-eng-jpn", "English-Japanese (FreeDict)", Notes::JMdict, false},
    };
    for (const Known &k : known) {
        if (edition == QLatin1String(k.edition)) {
            *source = {QString::fromLatin1(k.main), {QString::fromLatin1(k.further)}, {QString::fromUtf8(k.name)},
                       k.mainNotes, k.restoreSpaces};
            return true;
        }
    }
    return false;
}

DictionaryBuilder::Result DictionaryBuilder::fromTsv(const QString &tsvFile, const QString &outFile)
{
    QFile in(tsvFile);
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(tsvFile, in.errorString()));
    QString error;
    const std::vector<TsvSource::Row> rows = TsvSource::parse(in.readAll(), &error);
    // An empty or unparsable TSV fails here, before any file is created.
    if (rows.empty())
        fail(QStringLiteral("%1: %2").arg(tsvFile, error));
    // Every book built from the TSV gets the TSV file's modification time.
    const QDateTime modified = QFileInfo(tsvFile).lastModified();
    return build(outFile, [&](EIdb &db, Result &result) {
        // The map holds an index into result.books rather than a reference, because push_back may
        // reallocate the vector. A book is written on its first row, so a name with no rows never
        // gets one.
        std::map<QString, size_t> bookIndex;
        for (const TsvSource::Row &row : rows) {
            auto it = bookIndex.find(row.book);
            if (it == bookIndex.end()) {
                const qint64 id = db.booksT->add(row.book, modified);
                it = bookIndex.emplace(row.book, result.books.size()).first;
                result.books.push_back({row.book, id, 0});
            }
            Book &book = result.books[it->second];
            // The book id is stored narrowed to qint32.
            db.dic->add(row.headword, row.translation, row.searchKeys, static_cast<qint32>(book.id));
            ++book.entries;
            ++result.entries;
        }
    });
}

DictionaryBuilder::Result DictionaryBuilder::fromEdition(const QString &edition, const QString &outFile,
                                                         const QString &dictdFolder)
{
    EditionSource source;
    if (!editionSource(edition, &source))
        fail(QStringLiteral("unknown edition %1: use eg902, ei902, es902 or je902").arg(edition));
    const DictdFiles mainFiles = dictdFiles(dictdFolder, source.mainStem);
    // A missing main dictionary is fatal, whereas a missing further book only prints a warning
    // below.
    if (!mainFiles.exist())
        fail(QStringLiteral("%1 is missing: install the Debian package dict-%2")
                 .arg(mainFiles.data, source.mainStem));
    std::vector<DictdFiles> further;
    // furtherNames is indexed by the same i, so it needs one name per stem, as editionSource
    // provides.
    for (qsizetype i = 0; i < source.furtherStems.size(); ++i) {
        further.push_back(dictdFiles(dictdFolder, source.furtherStems.at(i)));
        if (!further.back().exist())
            std::fprintf(stderr, "build-dictionary: %s is missing (Debian package dict-%s); book \"%s\" left out\n",
                         qPrintable(further.back().data), qPrintable(source.furtherStems.at(i)),
                         qPrintable(source.furtherNames.at(i)));
    }

    return build(outFile, [&](EIdb &db, Result &result) {
        // Main entries that yield no text add to result.leftOut.
        std::vector<FreeDictEntry> entries = readEntries(mainFiles, source.mainNotes, &result.leftOut);
        if (source.restoreSpaces)
            restoreSpaces(entries, further);
        const QDateTime mainDate = QFileInfo(mainFiles.data).lastModified();
        // The main book is added first and sits at index 0, which an entry uses by default.
        const qint64 mainId = db.booksT->add(QString::fromLatin1(BooksTable::kMainDictionary), mainDate);
        result.books.push_back({QString::fromLatin1(BooksTable::kMainDictionary), mainId, 0});
        // The phrase book is written with its first entry: an edition without
        // phrases has none.
        std::optional<size_t> phraseBook;
        for (const FreeDictEntry &entry : entries) {
            size_t book = 0;
            // Words are counted between spaces: "a cup of tea" has 4 and goes to the phrase book,
            // while "ice cream" has 2 and stays in the main book.
            if (entry.headwordWords() >= 3) {
                if (!phraseBook) {
                    const QString name = QString::fromLatin1(BooksTable::kPhraseBook);
                    result.books.push_back({name, db.booksT->add(name, mainDate), 0});
                    phraseBook = result.books.size() - 1;
                }
                book = *phraseBook;
            }
            db.dic->add(entry.headword, entry.translation, entry.searchKeys, static_cast<qint32>(result.books[book].id));
            ++result.books[book].entries;
            ++result.entries;
        }
        // The main entries are dropped before the further books are loaded, which keeps only one
        // dictionary in memory.
        entries.clear();

        for (size_t i = 0; i < further.size(); ++i) {
            if (!further[i].exist())
                continue;
            // This reads the further book a second time when restoreSpaces already read it for its
            // headwords.
            const std::vector<FreeDictEntry> bookEntries =
                readEntries(further[i], FreeDictEntry::Notes::Plain, &result.leftOut);
            // An existing further book with no usable entries is not written at all.
            if (bookEntries.empty())
                continue;
            const QString &name = source.furtherNames.at(qsizetype(i));
            const qint64 id = db.booksT->add(name, QFileInfo(further[i].data).lastModified());
            // The entry count is known in advance here, so it is set when the book is recorded.
            result.books.push_back({name, id, qint64(bookEntries.size())});
            for (const FreeDictEntry &entry : bookEntries)
                db.dic->add(entry.headword, entry.translation, entry.searchKeys, static_cast<qint32>(id));
            result.entries += qint64(bookEntries.size());
        }
    });
}
