#include "LookupDatabase.h"
#include "LookupTestInput.h"

#include "dictionary/EIdb.h"
#include "dictionary/Lookup.h"
#include "dictionary/LookupQuery.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Every lookup must take the engine's fastest plan: the search index
// decides its REGEX conditions, and the order it asks for is the one the
// database prepared, so that the result is counted without reading its
// records and only the first ones are put in order. A search whose order
// differs from the prepared one still gives the right rows, but SQLite
// sorts them all: these tests see that as a slower plan.
namespace {

// Three books of entries that share many letters, so that one- and
// two-letter queries find many records in each.
std::vector<LookupDatabase::Entry> threeBooks()
{
    const QStringList heads = {QStringLiteral("Haus"), QStringLiteral("house"), QStringLiteral("Häuser"),
                               QStringLiteral("e.g. (sth.)"), QStringLiteral("Straße"), QStringLiteral("a"),
                               QStringLiteral("ab"), QStringLiteral("tea; the")};
    const QStringList books = {QStringLiteral("Main"), QStringLiteral("Phrases"), QStringLiteral("Other")};
    std::vector<LookupDatabase::Entry> entries;
    for (int i = 0; i < 600; ++i)
        entries.push_back({books.at(i % 3), heads.at(i % heads.size()), QStringLiteral("sense %1; the a").arg(i),
                           i % 5 == 0 ? QStringLiteral("alt") : QString()});
    return entries;
}

} // namespace

TEST(LookupPlan, EveryKindOfLookupTakesTheDecidedPlan)
{
    LookupDatabase fixture(threeBooks());
    const QStringList queries = {QStringLiteral("a"), QStringLiteral("h"), QStringLiteral("ab"),
                                 QStringLiteral("th"), QStringLiteral("haus"), QStringLiteral("Straße"),
                                 QStringLiteral("e.g."), QStringLiteral("zzz")};
    const QList<QList<qint32>> bookSets = {{}, {2}, {1, 3}, {3, 1, 2}};
    for (const int kind : {int(LookupQuery::BeginWith), int(LookupQuery::Equal), int(LookupQuery::Contain)}) {
        for (const QList<qint32> &books : bookSets) {
            for (const QString &q : queries) {
                const LookupResult r = Lookup::run(fixture.db(), lookupInput(q, kind, books));
                EXPECT_NE(r.outcome, LookupResult::Outcome::EngineError) << r.errorMessage.toStdString();
                EXPECT_EQ(r.plan, VCursor::Plan::Decided)
                    << "query \"" << q.toStdString() << "\" kind " << kind << " books " << books.size() << ": "
                    << VCursor::planName(r.plan);
            }
        }
    }
}

// A search that asks for another order than the prepared one, a filter
// on another column, or a pattern the index cannot decide takes a slower
// plan, and with the index off every search is a scan: the test above
// would see a lookup that asked for another order.
TEST(LookupPlan, OtherOrdersAndPatternsTakeSlowerPlans)
{
    LookupDatabase fixture(threeBooks());
    EIdb &db = fixture.db();
    const SearchRequest lookup =
        LookupQuery::request(QStringLiteral("haus"), LookupQuery::BeginWith, {}, db.booksT->ids());
    struct Case {
        const char *what;
        SearchRequest request;
        VCursor::Plan plan;
    };
    std::vector<Case> cases = {{"the lookup's", lookup, VCursor::Plan::Decided}};
    const auto change = [&](const char *what, VCursor::Plan plan, auto &&edit) {
        SearchRequest r = lookup;
        edit(r);
        cases.push_back({what, r, plan});
    };
    change("by headword, then book", VCursor::Plan::Restricted,
           [](SearchRequest &r) { r.orderColumns = {QStringLiteral("original"), QStringLiteral("myBook")}; });
    change("by book alone", VCursor::Plan::Restricted, [](SearchRequest &r) { r.orderColumns = {QStringLiteral("myBook")}; });
    change("in no order", VCursor::Plan::Restricted, [](SearchRequest &r) { r.orderColumns.clear(); });
    change("filtered by another column", VCursor::Plan::Restricted, [](SearchRequest &r) {
        r.filterColumn = QStringLiteral("translated");
        r.filterValues = {1, 2, 3};
    });
    change("a range the index only narrows", VCursor::Plan::Ordered,
           [](SearchRequest &r) { r.patterns = {QStringLiteral("haus[ -.]")}; });
    change("a pattern the index knows nothing of", VCursor::Plan::Scan,
           [](SearchRequest &r) { r.patterns = {QStringLiteral("h.*s")}; });
    change("no pattern", VCursor::Plan::Scan, [](SearchRequest &r) { r.patterns.clear(); });

    // All cursors are kept open: each tells the plan that served it, not
    // the plan of the last search.
    std::vector<std::shared_ptr<VCursor>> cursors;
    for (const Case &c : cases)
        cursors.push_back(db.Search(c.request));
    for (size_t k = 0; k < cases.size(); ++k)
        EXPECT_EQ(cursors[k]->plan(), cases[k].plan) << cases[k].what << ": " << VCursor::planName(cursors[k]->plan());

    db.setUseIndex(false);
    for (const Case &c : cases)
        EXPECT_EQ(db.Search(c.request)->plan(), VCursor::Plan::Scan) << c.what;
    db.setUseIndex(true);
}
