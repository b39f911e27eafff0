#pragma once

#include "dictionary/LookupTexts.h"
#include "dictionary/ResultMap.h"
#include "platform/engine/VCursor.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class EIdb;

// What one lookup takes: everything comes from the caller, nothing is read
// from windows or settings while it runs.
struct LookupInput {
    QString query;         // the search field's text as typed
    int kindRow = 0;       // row of the kind-of-search popup
    QList<qint32> books;   // selected book ids; empty means every book
    QString fontName;      // result font
    int fontSize = 0;      // result size in points
    LookupTexts texts;
    // The caption of a correction link written under each entry's web and
    // image links, "[" + book + "] " + caption. Empty (the program's own
    // lookups): no correction link. The start-up state tool
    // sets it to make a results view that leads into the correction window.
    QString correctionLink;
    // Whether the result carries the statement's text (sql), for the tools
    // and tests that show it; the program's lookups have no use for it.
    bool withStatement = false;
};

// One record of the lookup's statement, its texts in UTF-8 as the database
// holds them (they may be the database's own memory: a record lives no
// longer than the cursor it was read from).
struct LookupRecord {
    QByteArray original;   // column 1, the headword
    QByteArray translated; // column 3, senses separated by "; "
    QString bookName;      // column 4
    QByteArray searchAlt;  // column 5
};

// Everything a lookup hands back to the window.
struct LookupResult {
    enum class Outcome {
        EmptyQuery,   // nothing but white space: beep, nothing else changes
        Found,        // show text and style, record the lookup
        NothingFound, // show the current history entry again
        EngineError,  // keep the view as it is and tell the user errorMessage
                      // (also for a query too long to be looked up)
    };

    Outcome outcome = Outcome::EmptyQuery;
    QString query;       // as typed (kept in the history and the map)
    int kindRow = 0;     // the row the lookup ran with (effectiveKindRow)
    QString sql;         // the statement as built, when the input asks for it
    // How the engine found the records (set when the statement ran).
    VCursor::Plan plan = VCursor::Plan::Scan;
    int displayed = 0;   // the two numbers of the status label
    int really = 0;
    QString status;      // the status label's text (Found only)
    QByteArray text;     // UTF-8 result text with CR line ends
    QByteArray style;    // the style table of text
    ResultMap map;       // 4N + 1 items (Found only)
    QString errorMessage;

    bool nothingFound() const { return outcome == Outcome::NothingFound; }
    // The result text as a QString, for the results view.
    QString textString() const { return QString::fromUtf8(text); }
    // The style table as the history keeps it: Base64 in lines of 76.
    QString styleBase64() const;
};

namespace Lookup {

inline constexpr int kDisplayLimit = 120;
// Three spaces and 77 low lines between two entries.
inline constexpr const char *kSeparatorLine =
    "   _____________________________________________________________________________";

// A query of nothing but white space is not looked up: the answer to it,
// Outcome::EmptyQuery, made without the database. nullopt for a query to
// look up.
std::optional<LookupResult> emptyQueryAnswer(const LookupInput &input);

// One whole lookup: statement, records, text, runs, style table, map.
// The database runs what the statement asks as a search (VDatabase::Search).
// Engine errors come back as Outcome::EngineError; nothing is thrown.
LookupResult run(EIdb &db, const LookupInput &input);

// The same lookup with the statement's text run as it stands (SqlSelect),
// every record read and sorted by SQLite: what run must give, byte for
// byte, for tests and lookup-bench --compare. Its result always carries the
// statement it ran.
LookupResult runStatement(EIdb &db, const LookupInput &input);

// The status label's text for the two numbers given to setFound.
QString foundLabelText(int displayed, int really, const LookupTexts &texts);

// The found path after the statement: formats records (at most the display
// limit are used) of recordCount records found into result.
void formatEntries(const QList<LookupRecord> &records, int recordCount, const LookupInput &input,
                   LookupResult &result);

} // namespace Lookup
