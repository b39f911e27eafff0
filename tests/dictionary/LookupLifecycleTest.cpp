#include "dictionary/FontRegistry.h"
#include "dictionary/LookupQuery.h"

#include "support/ReadAtExit.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// What a lookup makes of its query for each kind of search, and the number
// of its font, as one text.
QString whatALookupReads()
{
    QStringList out;
    for (const int kind : {LookupQuery::BeginWith, LookupQuery::Equal, LookupQuery::Contain}) {
        const QString query = QStringLiteral("Straße (e.g.)");
        const SearchRequest r = LookupQuery::request(query, kind, {}, {1, 2});
        out << r.patterns.join(QLatin1Char('|')) << r.orderColumns.join(QLatin1Char(','))
            << r.columns.join(QLatin1Char(',')) << LookupQuery::statement(query, kind, {2});
    }
    out << QString::number(FontRegistry::instance().GetFontFamilyID(QStringLiteral("Lookup Face")));
    return out.join(QLatin1Char('\n'));
}

} // namespace

// Qt ends the process with exit() when the display is lost, also while a
// lookup runs on its thread: what the lookup reads that lives as long as the
// process (the columns it asks for, the expression of the accent groups,
// the font numbers) was destroyed under it as the process ended. A lookup
// thread that reads them while the process ends finds them as they were.
TEST(LookupLifecycleDeathTest, WhatALookupReadsOutlivesTheEndOfTheProcess)
{
    testsupport::expectReadAsBeforeWhileTheProcessEnds(whatALookupReads);
}
