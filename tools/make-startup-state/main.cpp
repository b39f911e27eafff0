// make-startup-state: writes the default start-up state file (the results
// view a first start shows) from a lookup on a dictionary database, with
// the program's own writer.
//
//   make-startup-state --db FILE --out FILE [--edition CODE] [--query WORD] [--font NAME]
//                      [--size N] [--correction-links]
//
// The lookup is a "begin with" lookup over every book, the kind of search a
// first start shows, in the default result font (Baskerville 16). A first
// start shows the edition's own count of entries (6 English-German and
// English-Spanish, 8 English-Italian), not the count of the copy: the view
// holds that many of the lookup's first entries. The query is the edition's
// own unless --query names one: "apple", of which the English-Italian
// dictionary has too few entries, so its view is of "book". A query that
// too few entries begin with gives the view of those few, never entries
// of another kind of search. The Japanese-English edition has no count of
// its own and shows the whole lookup and its count. The edition is the
// build's unless --edition names another. With --correction-links each
// entry gets a correction link under its web and image links, so that the
// view leads into the correction window.
#include "common/OffscreenTool.h"
#include "dictionary/EIdb.h"
#include "dictionary/Lookup.h"
#include "dictionary/LookupQuery.h"
#include "dictionary/StartupStateFile.h"
#include "edition/Edition.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <exception>

namespace {

const char kUsage[] =
    "usage: make-startup-state --db FILE --out FILE [--edition CODE] [--query WORD] [--font NAME] [--size N]"
    " [--correction-links]\n"
    "Writes the default start-up state FILE (\"Application Startup Settings Intel\"), the results view a first\n"
    "start shows, from a \"begin with\" lookup of WORD (default: the edition's, book for English-Italian,\n"
    "apple for the others) in the dictionary database --db: the first 6 entries for the English-German and\n"
    "English-Spanish editions, 8 for English-Italian, all shown for Japanese-English. CODE is the edition\n"
    "(default: the build's, " EDITION_CODE ").\n";

int usage(const QString &problem)
{
    QTextStream err(stderr);
    err << "make-startup-state: " << problem << "\n" << kUsage;
    return 2;
}

// The edition's query: one that at least as many entries begin with as the
// edition shows at a first start.
QString defaultQuery(const QString &edition)
{
    return edition.startsWith(QLatin1String("ei"), Qt::CaseInsensitive) ? QStringLiteral("book")
                                                                         : QStringLiteral("apple");
}

// The first `count` entries of a lookup's result, formatted anew.
LookupResult firstEntries(const LookupResult &result, int count, const LookupInput &input)
{
    QList<LookupRecord> records;
    const ResultMap &map = result.map;
    for (int n = 1; n <= count; ++n) {
        const QList<ResultMap::Item> items = map.entry(n);
        records.append({items.at(0).second.toUtf8(), items.at(1).second.toUtf8(), items.at(3).second,
                        items.at(2).second.toUtf8()});
    }
    LookupResult first;
    Lookup::formatEntries(records, count, input, first);
    return first;
}

} // namespace

int main(int argc, char **argv)
{
    // The style table's line heights come from the font system.
    tools::prepareOffscreenTool();
    QGuiApplication app(argc, argv);

    QString db;
    QString out;
    QString edition = QStringLiteral(EDITION_CODE);
    LookupInput input;
    input.kindRow = LookupQuery::BeginWith;
    input.fontName = QStringLiteral("Baskerville");
    input.fontSize = 16;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            QTextStream(stdout) << kUsage;
            return 0;
        }
        if (a == QLatin1String("--correction-links")) {
            input.correctionLink = QStringLiteral("Suggest a Correction");
            continue;
        }
        if (i + 1 >= args.size())
            return usage(QStringLiteral("%1 needs a value").arg(a));
        const QString v = args.at(++i);
        if (a == QLatin1String("--db")) {
            db = v;
        } else if (a == QLatin1String("--out")) {
            out = v;
        } else if (a == QLatin1String("--edition")) {
            edition = v;
        } else if (a == QLatin1String("--query")) {
            input.query = v;
        } else if (a == QLatin1String("--font")) {
            input.fontName = v;
        } else if (a == QLatin1String("--size")) {
            bool ok = false;
            input.fontSize = v.toInt(&ok);
            if (!ok || input.fontSize < 1)
                return usage(QStringLiteral("bad size \"%1\"").arg(v));
        } else {
            return usage(QStringLiteral("unknown option %1").arg(a));
        }
    }
    if (db.isEmpty() || out.isEmpty())
        return usage(QStringLiteral("--db and --out are needed"));
    if (input.query.isEmpty())
        input.query = defaultQuery(edition);

    QTextStream err(stderr);
    try {
        EIdb database;
        database.Open(db);
        LookupResult result = Lookup::run(database, input);
        if (result.outcome != LookupResult::Outcome::Found) {
            err << "make-startup-state: the lookup of \"" << input.query << "\" found nothing"
                << (result.errorMessage.isEmpty() ? QString() : QStringLiteral(": ") + result.errorMessage)
                << "\n";
            return 1;
        }
        if (const auto counts = StartupStateFile::editionDefaultCounts(edition)) {
            // The view is of the kind a first start shows, however few
            // entries begin with the query.
            result = firstEntries(result, std::min(counts->first, result.map.entryCount()), input);
        }
        StartupStateFile::State state;
        state.foundDisplayed = result.displayed;
        state.foundReally = result.really;
        state.view = StartupStateFile::viewOf(result.textString(), result.styleBase64(), result.map);
        if (!StartupStateFile::write(out, state)) {
            err << "make-startup-state: cannot write " << out << "\n";
            return 1;
        }
    } catch (const std::exception &e) {
        err << "make-startup-state: " << db << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
