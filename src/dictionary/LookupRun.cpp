// One lookup from the query to the style table. run() hands the database a
// search request (answered from the search index where it is prepared),
// runStatement() runs the statement's text as it stands; both read at most
// the display limit of records, and the found path formats them.
#include "dictionary/EIdb.h"
#include "dictionary/Lookup.h"
#include "dictionary/LookupQuery.h"
#include "platform/engine/VException.h"
#include "resources/GlobalTexts.h"

#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

namespace Lookup {

namespace {

// The lookup with the records of the cursor that select gives; read reads
// the record the cursor stands on.
LookupResult runWith(const LookupInput &input,
                     const std::function<std::shared_ptr<VCursor>(const QString &query, LookupResult &result)> &select,
                     const std::function<LookupRecord(const VCursor &)> &read)
{
    if (std::optional<LookupResult> empty = emptyQueryAnswer(input))
        return std::move(*empty);
    LookupResult result;
    result.query = input.query;
    result.kindRow = LookupQuery::effectiveKindRow(input.kindRow);
    const QString query = input.query.trimmed();
    // A failed lookup keeps only what it was asked and the statement it ran.
    const auto failed = [&](QString sql, const QString &message) {
        LookupResult failure;
        failure.outcome = LookupResult::Outcome::EngineError;
        failure.query = input.query;
        failure.kindRow = result.kindRow;
        failure.sql = std::move(sql);
        failure.errorMessage = message;
        return failure;
    };
    if (query.size() > LookupQuery::kMaxQueryLength)
        return failed(QString(), input.texts.queryTooLong);
    if (input.withStatement)
        result.sql = LookupQuery::statement(query, result.kindRow, input.books);

    try {
        std::shared_ptr<VCursor> cursor = select(query, result);
        if (cursor)
            result.plan = cursor->plan();
        const qint64 count = cursor ? cursor->RecordCount() : 0;
        if (count <= 0 || !cursor->FirstRecord()) {
            result.outcome = LookupResult::Outcome::NothingFound;
            return result;
        }
        QList<LookupRecord> records;
        records.reserve(int(std::min<qint64>(count, kDisplayLimit)));
        do {
            records.append(read(*cursor));
        } while (records.size() < kDisplayLimit && cursor->NextRecord());
        const int shownCount = count > qint64(std::numeric_limits<int>::max())
            ? std::numeric_limits<int>::max()
            : int(count);
        formatEntries(records, shownCount, input, result);
    } catch (const VException &e) {
        return failed(result.sql, input.texts.lookupFailed + QLatin1Char(' ') + Globals::asSentence(e.message()));
    } catch (const std::exception &e) {
        return failed(QString(), input.texts.lookupFailed + QLatin1Char(' ')
                                       + Globals::asSentence(QString::fromLocal8Bit(e.what())));
    }
    return result;
}

} // namespace

std::optional<LookupResult> emptyQueryAnswer(const LookupInput &input)
{
    if (!input.query.trimmed().isEmpty())
        return std::nullopt;
    LookupResult result;
    result.outcome = LookupResult::Outcome::EmptyQuery;
    result.query = input.query;
    result.kindRow = LookupQuery::effectiveKindRow(input.kindRow);
    return result;
}

LookupResult run(EIdb &db, const LookupInput &input)
{
    const auto search = [&](const QString &query, LookupResult &result) {
        SearchRequest request = LookupQuery::request(query, result.kindRow, input.books, db.booksT->ids());
        request.firstRecords = kDisplayLimit;
        return db.Search(request);
    };
    // The columns of LookupQuery::request; the book's name from the books.
    const auto read = [&](const VCursor &c) {
        return LookupRecord{c.Utf8Field(1), c.Utf8Field(3), db.booksT->nameOf(c.ULongField(2).Value()),
                            c.Utf8Field(4)};
    };
    return runWith(input, search, read);
}

LookupResult runStatement(EIdb &db, const LookupInput &input)
{
    LookupInput withStatement = input;
    withStatement.withStatement = true;
    const auto select = [&](const QString &, LookupResult &result) { return db.SqlSelect(result.sql, 1, 2, 1); };
    // The columns of the statement (column 2, the book's id, is not read).
    const auto read = [](const VCursor &c) {
        return LookupRecord{c.Utf8Field(1), c.Utf8Field(3), c.VarCharField(4).GetString(), c.Utf8Field(5)};
    };
    return runWith(withStatement, select, read);
}

} // namespace Lookup
