/*
 * Builds the SQL functions, the collation and the table-valued function that registerExtensions
 * installs on a connection, along with the dictionary comparison and index folding they share. The
 * collation and foldForIndex both decode UTF-8 with decode and map each code point to its
 * case-folded base letter with baseOf, which uses a table built once for code points below 0x3000.
 * dictCompare ranks two texts in four passes: base letters, then accents, then case, then raw
 * bytes. regexpFunction compiles its pattern once per statement and leaves the compiled form with
 * SQLite as auxiliary data. dict_rowids reads a std::vector of ids that the caller binds by
 * pointer, so that vector must outlive the statement's run.
 */
#include "platform/engine/SqliteExtensions.h"

#include "platform/core/RegEx.h"
#include "platform/engine/EngineState.h"

#include <sqlite3.h>

#include <QChar>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace engine {

// ---------------------------------------------------------------- REGEXP

namespace {

// The regular expression of REGEX; a pattern that does not compile raises
// the statement's error.
std::unique_ptr<platform::RegEx> compile(const char *pattern, size_t length, QString *error, bool jit = true)
{
    // Both REGEX at run time and checkPattern compile through here, so a pattern checkPattern
    // accepts compiles the same way in a statement.
    auto compiled = std::make_unique<platform::RegEx>(pattern, length, platform::RegEx::Options{.jit = jit});
    // On failure the error names the offset and reason, and the caller gets null rather than a
    // pattern object.
    if (!compiled->isValid()) {
        *error = QStringLiteral("bad regular expression at offset %1: %2")
                     .arg(compiled->errorOffset())
                     .arg(compiled->errorString());
        return nullptr;
    }
    return compiled;
}

void destroyPattern(void *p)
{
    delete static_cast<platform::RegEx *>(p);
}

void regexpFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // Returning without setting a result leaves SQLite's result NULL, so "NULL REGEXP p" and "x
    // REGEXP NULL" are NULL rather than false.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return; // NULL
    // Slot 0 belongs to argument 0, the pattern, so the compiled pattern is reused row after row
    // while that argument stays the same.
    auto *cached = static_cast<platform::RegEx *>(sqlite3_get_auxdata(context, 0));
    std::unique_ptr<platform::RegEx> fresh;
    if (!cached) {
        // sqlite3_value_text comes before sqlite3_value_bytes so that the byte count is that of
        // the UTF-8 text the value was converted to.
        const auto *pattern = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        const int patternLength = sqlite3_value_bytes(argv[0]);
        QString error;
        fresh = compile(pattern, static_cast<size_t>(patternLength), &error);
        // On a compile error nothing is cached; the statement fails with the reason, and the next
        // call tries to compile again.
        if (!fresh) {
            const QByteArray utf8 = error.toUtf8();
            sqlite3_result_error(context, utf8.constData(), static_cast<int>(utf8.size()));
            return;
        }
        cached = fresh.get();
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    const int textLength = sqlite3_value_bytes(argv[1]);
    textTested();
    QString failure;
    const int matched = cached->matches(text, static_cast<size_t>(textLength), &failure);
    // A negative result is a failure of the match itself, not a non-match; the statement fails
    // with the reason rather than returning 0.
    if (matched < 0) {
        const QByteArray utf8 = (QStringLiteral("regular expression failed: ") + failure).toUtf8();
        sqlite3_result_error(context, utf8.constData(), static_cast<int>(utf8.size()));
        return;
    }
    sqlite3_result_int(context, matched);
    // SQLite keeps the compiled pattern with the statement while the pattern
    // argument stays the same (it may also drop it at once).
    if (fresh)
        sqlite3_set_auxdata(context, 0, fresh.release(), destroyPattern);
}

// ---------------------------------------------------------- text helpers

void lowerFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // A NULL argument gives NULL.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    // Lower-casing goes through QString so that it covers all of Unicode, not just ASCII as
    // SQLite's built-in lower does.
    const QByteArray lower = QString::fromUtf8(text, sqlite3_value_bytes(argv[0])).toLower().toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because lower is freed on return.
    sqlite3_result_text64(context, lower.constData(), static_cast<sqlite3_uint64>(lower.size()),
                          SQLITE_TRANSIENT, SQLITE_UTF8);
}

void concatFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    QByteArray joined;
    // NULL arguments are skipped, so a call with no argument, or with only NULLs, gives empty text
    // rather than NULL; numbers join in the text form that sqlite3_value_text gives them.
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            continue;
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[i]));
        joined.append(text, sqlite3_value_bytes(argv[i]));
    }
    sqlite3_result_text64(context, joined.constData(), static_cast<sqlite3_uint64>(joined.size()),
                          SQLITE_TRANSIENT, SQLITE_UTF8);
}

// ------------------------------------------------------------- collation

// Decodes one code point; invalid bytes decode as themselves, one at a time.
char32_t decode(const unsigned char *&p, const unsigned char *end)
{
    // An ASCII byte is its own code point.
    const unsigned char c = *p;
    if (c < 0x80) {
        ++p;
        return c;
    }
    int extra = 0;
    char32_t cp = 0;
    // The lead byte sets the number of continuation bytes and gives its payload bits; for example,
    // é as C3 A9 yields extra 1 and cp 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        // A stray continuation byte or an unknown lead byte maps to 0xDC80..0xDCFF, so distinct
        // invalid bytes stay distinct.
        ++p;
        return 0xDC00 + c; // a lone surrogate value: never a real character
    }
    // The sequence needs extra bytes after p; if the text ends sooner, only the lead byte is
    // consumed.
    if (end - p <= extra) {
        ++p;
        return 0xDC00 + c;
    }
    for (int i = 1; i <= extra; ++i) {
        // A byte that is not a continuation byte ends the attempt; only the lead byte is consumed,
        // so that byte is decoded on its own next.
        if ((p[i] & 0xC0) != 0x80) {
            ++p;
            return 0xDC00 + c;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += extra + 1;
    return cp;
}

// Code points at or above this bound are only case folded, never decomposed.
constexpr char32_t kTableSize = 0x3000;

// The base letter of each code point below kTableSize: its canonical
// decomposition's first character, case folded.
const std::array<char32_t, kTableSize> &baseTable()
{
    // The table is filled on first use; initialising a function-local static is thread-safe, so
    // concurrent first calls build it once.
    static const auto table = [] {
        std::array<char32_t, kTableSize> t{};
        for (char32_t cp = 0; cp < kTableSize; ++cp) {
            char32_t base = cp;
            if (cp >= 0x80) {
                // The loop follows up to four canonical decompositions, each time taking the first
                // character: U+01D5 gives U+00DC, then U, which is then folded to u.
                for (int depth = 0; depth < 4; ++depth) {
                    if (QChar::decompositionTag(base) != QChar::Canonical)
                        break;
                    const QString d = QChar::decomposition(base);
                    if (d.isEmpty())
                        break;
                    // A decomposition can start outside the BMP, and then its first character is a
                    // surrogate pair.
                    base = d.at(0).isHighSurrogate() && d.size() > 1
                               ? QChar::surrogateToUcs4(d.at(0), d.at(1))
                               : d.at(0).unicode();
                }
            }
            t[cp] = QChar::toCaseFolded(base);
        }
        return t;
    }();
    return table;
}

char32_t baseOf(char32_t cp)
{
    // This fast path handles ASCII without the table: only A–Z change.
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    if (cp < kTableSize)
        return baseTable()[cp];
    return QChar::toCaseFolded(cp);
}

// kEnd lies beyond every code point and marks a text's end in PrimaryReader.
constexpr char32_t kEnd = 0xFFFFFFFF;

// Walks a text as its sequence of base letters: accents (combining marks)
// drop out, and "ß" gives "s", "s".
struct PrimaryReader {
    const unsigned char *p;
    const unsigned char *end;
    // pending holds the number of 's' still to give for a ß already read.
    int pending = 0;
    char32_t next()
    {
        if (pending) {
            --pending;
            return 's';
        }
        while (p < end) {
            const char32_t cp = decode(p, end);
            // ß and ẞ give two base letters, so "Straße" reads like "strasse".
            if (cp == 0xDF || cp == 0x1E9E) { // ß, ẞ
                pending = 1;
                return 's';
            }
            // Only code points from U+0300 on are tested for being marks; a mark is skipped and
            // the loop reads on.
            if (cp >= 0x300 && QChar::isMark(cp))
                continue;
            return baseOf(cp);
        }
        return kEnd;
    }
};

int comparePrimary(const unsigned char *a, const unsigned char *aEnd, const unsigned char *b,
                   const unsigned char *bEnd)
{
    PrimaryReader ra{a, aEnd};
    PrimaryReader rb{b, bEnd};
    while (true) {
        const char32_t x = ra.next();
        const char32_t y = rb.next();
        // The first difference decides, and a text that ends first sorts first: "apfe" against
        // "apfel" meets kEnd against 'l' and returns -1.
        if (x != y) {
            if (x == kEnd)
                return -1;
            if (y == kEnd)
                return 1;
            return x < y ? -1 : 1;
        }
        if (x == kEnd)
            return 0;
    }
}

// mode 0: accents (lower-case code points), mode 1: case (lower first).
int compareSecondary(const unsigned char *a, const unsigned char *aEnd, const unsigned char *b,
                     const unsigned char *bEnd, int mode)
{
    // The raw code points are walked again, in step, once the base letters have tied; when one
    // text runs out this pass gives 0 and the byte pass decides.
    while (a < aEnd && b < bEnd) {
        const char32_t x = decode(a, aEnd);
        const char32_t y = decode(b, bEnd);
        if (x == y)
            continue;
        // Mode 0 compares the lower-case code points, so a pure case difference waits for mode 1;
        // "Äpfel" against "apfel" meets ä (0xE4) against a (0x61) and returns 1.
        const char32_t lx = QChar::toLower(x);
        const char32_t ly = QChar::toLower(y);
        if (mode == 0) {
            if (lx != ly)
                return lx < ly ? -1 : 1;
        } else {
            // A character that changes under toLower counts as upper case and sorts after the
            // lower case one: "Apfel" against "apfel" returns 1.
            const bool ux = lx != x;
            const bool uy = ly != y;
            if (ux != uy)
                return ux ? 1 : -1;
        }
    }
    return 0;
}

int collationFunction(void *, int aLength, const void *a, int bLength, const void *b)
{
    // The lengths are byte counts of UTF-8 text, the encoding the collation is registered with.
    return dictCompare(static_cast<const char *>(a), aLength, static_cast<const char *>(b), bLength);
}

// ------------------------------------------------------- rowid lists

// dict_rowids(?): a table-valued function over a list of record ids handed
// over as a bound pointer, in the list's order; a search restricts a
// statement with "x.RecID IN (SELECT value FROM dict_rowids(?n))" or reads
// the records of the list in its order.
struct RowidTable {
    // base has to be the first member so that the sqlite3_vtab pointer SQLite hands back can be
    // cast to RowidTable; the same holds for RowidCursor.
    sqlite3_vtab base{};
};

struct RowidCursor {
    sqlite3_vtab_cursor base{};
    // ids points at the caller's vector, or is null when no list was bound.
    const std::vector<sqlite3_int64> *ids = nullptr;
    size_t at = 0;
};

int rowidConnect(sqlite3 *db, void *, int, const char *const *, sqlite3_vtab **out, char **)
{
    // The hidden column ids is the argument of dict_rowids(...); value is the one visible column.
    const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(value INTEGER, ids HIDDEN)");
    if (rc != SQLITE_OK)
        return rc;
    auto *table = new (std::nothrow) RowidTable;
    if (!table)
        return SQLITE_NOMEM;
    *out = &table->base;
    sqlite3_vtab_config(db, SQLITE_VTAB_INNOCUOUS);
    return SQLITE_OK;
}

int rowidDisconnect(sqlite3_vtab *vtab)
{
    delete reinterpret_cast<RowidTable *>(vtab);
    return SQLITE_OK;
}

int rowidBestIndex(sqlite3_vtab *, sqlite3_index_info *info)
{
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto &c = info->aConstraint[i];
        // The list reaches the table only as an equality on the hidden column 1.
        if (c.iColumn == 1 && c.op == SQLITE_INDEX_CONSTRAINT_EQ) {
            // An unusable constraint returns SQLITE_CONSTRAINT, so the planner drops this plan
            // instead of running the table without its list.
            if (!c.usable)
                return SQLITE_CONSTRAINT;
            // argvIndex 1 delivers the list to rowidFilter as argv[0]; omit tells SQLite not to
            // check the equality itself.
            info->aConstraintUsage[i].argvIndex = 1;
            info->aConstraintUsage[i].omit = 1;
            info->idxNum = 1;
            info->estimatedCost = 10;
            info->estimatedRows = 100;
            return SQLITE_OK;
        }
    }
    // Without its list the table is empty.
    info->idxNum = 0;
    // The huge cost steers the planner away from the plan that has no list.
    info->estimatedCost = 1e12;
    return SQLITE_OK;
}

int rowidOpen(sqlite3_vtab *, sqlite3_vtab_cursor **out)
{
    auto *cursor = new (std::nothrow) RowidCursor;
    if (!cursor)
        return SQLITE_NOMEM;
    *out = &cursor->base;
    return SQLITE_OK;
}

int rowidClose(sqlite3_vtab_cursor *cur)
{
    delete reinterpret_cast<RowidCursor *>(cur);
    return SQLITE_OK;
}

int rowidFilter(sqlite3_vtab_cursor *cur, int idxNum, const char *, int argc, sqlite3_value **argv)
{
    auto *cursor = reinterpret_cast<RowidCursor *>(cur);
    // Each filter starts over, so a statement run again after a reset reads the list from its
    // start.
    cursor->at = 0;
    cursor->ids = nullptr;
    // sqlite3_value_pointer gives null unless the value was bound with this exact type string, and
    // then the cursor yields no rows.
    if (idxNum == 1 && argc == 1)
        cursor->ids = static_cast<const std::vector<sqlite3_int64> *>(sqlite3_value_pointer(argv[0], kRowidListType));
    return SQLITE_OK;
}

int rowidNext(sqlite3_vtab_cursor *cur)
{
    ++reinterpret_cast<RowidCursor *>(cur)->at;
    return SQLITE_OK;
}

int rowidEof(sqlite3_vtab_cursor *cur)
{
    const auto *cursor = reinterpret_cast<RowidCursor *>(cur);
    // With no list the table is empty.
    return !cursor->ids || cursor->at >= cursor->ids->size();
}

int rowidColumn(sqlite3_vtab_cursor *cur, sqlite3_context *context, int column)
{
    const auto *cursor = reinterpret_cast<RowidCursor *>(cur);
    // Only column 0 gets a value; reading the hidden column gives NULL.
    if (column == 0)
        sqlite3_result_int64(context, (*cursor->ids)[cursor->at]);
    return SQLITE_OK;
}

int rowidRowid(sqlite3_vtab_cursor *cur, sqlite_int64 *rowid)
{
    *rowid = static_cast<sqlite_int64>(reinterpret_cast<RowidCursor *>(cur)->at);
    return SQLITE_OK;
}

sqlite3_module makeRowidModule()
{
    // With xCreate left null the module is eponymous-only: it exists only as the function
    // dict_rowids and cannot be created as a table; with no xUpdate it is read-only.
    sqlite3_module m{};
    m.iVersion = 0;
    m.xConnect = rowidConnect;
    m.xBestIndex = rowidBestIndex;
    m.xDisconnect = rowidDisconnect;
    m.xOpen = rowidOpen;
    m.xClose = rowidClose;
    m.xFilter = rowidFilter;
    m.xNext = rowidNext;
    m.xEof = rowidEof;
    m.xColumn = rowidColumn;
    m.xRowid = rowidRowid;
    return m;
}

// The module is built once and has static storage, so it outlives every connection it is
// registered on.
const sqlite3_module kRowidModule = makeRowidModule();

} // namespace

QString checkPattern(const QString &pattern)
{
    const QByteArray utf8 = pattern.toUtf8();
    QString error;
    auto compiled = compile(utf8.constData(), static_cast<size_t>(utf8.size()), &error);
    // A compiled pattern is thrown away; only the error text matters here.
    return compiled ? QString() : error;
}

int dictCompare(const char *a, int aLength, const char *b, int bLength)
{
    const auto *ua = reinterpret_cast<const unsigned char *>(a);
    const auto *ub = reinterpret_cast<const unsigned char *>(b);
    const auto *aEnd = ua + aLength;
    const auto *bEnd = ub + bLength;
    // For "Apfel" against "apfel" the base-letter pass and the accent pass give 0, and the case
    // pass returns 1.
    if (int c = comparePrimary(ua, aEnd, ub, bEnd))
        return c;
    if (int c = compareSecondary(ua, aEnd, ub, bEnd, 0))
        return c;
    if (int c = compareSecondary(ua, aEnd, ub, bEnd, 1))
        return c;
    // Bytes decide last, over the common length and then by length, so only byte-identical texts
    // compare 0.
    const int common = std::min(aLength, bLength);
    if (int c = std::memcmp(a, b, static_cast<size_t>(common)))
        return c < 0 ? -1 : 1;
    return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}

int dictCompare(const QByteArray &a, const QByteArray &b)
{
    return dictCompare(a.constData(), static_cast<int>(a.size()), b.constData(),
                       static_cast<int>(b.size()));
}

void foldForIndex(const char *text, int length, std::string &out, SharpS sharpS)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    const auto *end = p + length;
    while (p < end) {
        const char32_t cp = decode(p, end);
        char32_t base;
        if (cp < 0x80) {
            base = (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
        } else if (cp == 0xDF || cp == 0x1E9E) { // ß, ẞ
            // SharpS picks between "ss" and a kept ß.
            out += sharpS == SharpS::AsSs ? "ss" : "\xC3\x9F";
            continue;
        } else if (cp == 0x17F) { // long s
            base = 's';
        } else if (cp >= 0x300 && QChar::isMark(cp)) {
            continue;
        } else {
            base = baseOf(cp);
        }
        // The base letter is written as UTF-8: Ω folds to ω (U+03C9), which is below 0x800 and
        // gives 0xCF 0x89.
        if (base < 0x80) {
            out += char(base);
        } else if (base < 0x800) {
            out += char(0xC0 | (base >> 6));
            out += char(0x80 | (base & 0x3F));
        } else if (base < 0x10000) {
            out += char(0xE0 | (base >> 12));
            out += char(0x80 | ((base >> 6) & 0x3F));
            out += char(0x80 | (base & 0x3F));
        } else {
            out += char(0xF0 | (base >> 18));
            out += char(0x80 | ((base >> 12) & 0x3F));
            out += char(0x80 | ((base >> 6) & 0x3F));
            out += char(0x80 | (base & 0x3F));
        }
    }
}

char32_t decodeUtf8(const unsigned char *&p, const unsigned char *end)
{
    return decode(p, end);
}

void registerExtensions(sqlite3 *db)
{
    // Deterministic and innocuous flags are what let generated columns and indexes call these
    // functions.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "regexp", 2, flags, nullptr, regexpFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "dict_lower", 1, flags, nullptr, lowerFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "dict_concat", -1, flags, nullptr, concatFunction, nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(db, kCollationName, SQLITE_UTF8, nullptr, collationFunction, nullptr);
    sqlite3_create_module_v2(db, "dict_rowids", &kRowidModule, nullptr, nullptr);
}

} // namespace engine
