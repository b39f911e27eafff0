#include "DictionaryBuilder.h"

#include "DictdSource.h"
#include "FreeDictEntry.h"
#include "TsvSource.h"
#include "dictionary/EIdb.h"
#include "platform/engine/VException.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <functional>
#include <map>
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
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(outFile).constData()) != 0) {
        QFile::remove(temporary);
        fail(QStringLiteral("cannot write %1").arg(outFile));
    }
    return result;
}

} // namespace

bool DictionaryBuilder::editionSource(const QString &edition, EditionSource *source)
{
    struct Known { const char *edition, *main, *further, *name; };
    static const Known known[] = {
        {"eg902", "freedict-eng-deu", "freedict-deu-eng", "German-English (FreeDict)"},
        {"ei902", "freedict-eng-ita", "freedict-ita-eng", "Italian-English (FreeDict)"},
        {"es902", "freedict-eng-spa", "freedict-spa-eng", "Spanish-English (FreeDict)"},
        {"je902", "freedict-jpn-eng", "freedict-eng-jpn", "English-Japanese (FreeDict)"},
    };
    for (const Known &k : known) {
        if (edition == QLatin1String(k.edition)) {
            *source = {QString::fromLatin1(k.main), {QString::fromLatin1(k.further)}, {QString::fromUtf8(k.name)}};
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
    if (rows.empty())
        fail(QStringLiteral("%1: %2").arg(tsvFile, error));
    const QDateTime modified = QFileInfo(tsvFile).lastModified();
    return build(outFile, [&](EIdb &db, Result &result) {
        std::map<QString, size_t> bookIndex;
        for (const TsvSource::Row &row : rows) {
            auto it = bookIndex.find(row.book);
            if (it == bookIndex.end()) {
                const qint64 id = db.booksT->add(row.book, modified);
                it = bookIndex.emplace(row.book, result.books.size()).first;
                result.books.push_back({row.book, id, 0});
            }
            Book &book = result.books[it->second];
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
    auto files = [&](const QString &stem) {
        return std::pair{dictdFolder + QLatin1Char('/') + stem + QStringLiteral(".index"),
                         dictdFolder + QLatin1Char('/') + stem + QStringLiteral(".dict.dz")};
    };
    // Plain variables rather than a structured binding: the lambda below
    // captures them, which clang 14 (the fuzzing build) does not allow.
    const auto mainFiles = files(source.mainStem);
    const QString mainIndex = mainFiles.first;
    const QString mainData = mainFiles.second;
    if (!QFile::exists(mainIndex) || !QFile::exists(mainData))
        fail(QStringLiteral("%1 is missing: install the Debian package dict-%2")
                 .arg(mainData, source.mainStem));

    return build(outFile, [&](EIdb &db, Result &result) {
        const QDateTime mainDate = QFileInfo(mainData).lastModified();
        const qint64 mainId = db.booksT->add(QString::fromLatin1(BooksTable::kMainDictionary), mainDate);
        const qint64 phraseId = db.booksT->add(QString::fromLatin1(BooksTable::kPhraseBook), mainDate);
        result.books.push_back({QString::fromLatin1(BooksTable::kMainDictionary), mainId, 0});
        result.books.push_back({QString::fromLatin1(BooksTable::kPhraseBook), phraseId, 0});

        for (const QString &text : DictdSource(mainIndex, mainData).entries()) {
            const auto entry = FreeDictEntry::fromText(text);
            if (!entry)
                continue;
            Book &book = result.books[entry->headwordWords() >= 3 ? 1 : 0];
            db.dic->add(entry->headword, entry->translation, entry->searchKeys, static_cast<qint32>(book.id));
            ++book.entries;
            ++result.entries;
        }
        for (qsizetype i = 0; i < source.furtherStems.size(); ++i) {
            const auto [index, data] = files(source.furtherStems.at(i));
            if (!QFile::exists(index) || !QFile::exists(data)) {
                std::fprintf(stderr, "build-dictionary: %s is missing (Debian package dict-%s); book \"%s\" left out\n",
                             qPrintable(data), qPrintable(source.furtherStems.at(i)),
                             qPrintable(source.furtherNames.at(i)));
                continue;
            }
            const qint64 id = db.booksT->add(source.furtherNames.at(i), QFileInfo(data).lastModified());
            result.books.push_back({source.furtherNames.at(i), id, 0});
            Book &book = result.books.back();
            for (const QString &text : DictdSource(index, data).entries()) {
                const auto entry = FreeDictEntry::fromText(text);
                if (!entry)
                    continue;
                db.dic->add(entry->headword, entry->translation, entry->searchKeys, static_cast<qint32>(id));
                ++book.entries;
                ++result.entries;
            }
        }
    });
}
