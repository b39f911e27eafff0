/*
 * Matches a lookup's search pattern directly when parse accepts it, and otherwise hands the
 * pattern to platform::RegEx. parse turns the pattern into units, each either a single step or a
 * group of alternative runs. Each step holds the case variants that casesOf gives, and parse also
 * collects the bytes a match can start with. forEachMatch jumps to candidate starts with memchr on
 * those bytes and tries matchFrom at each. matchFrom walks the units and tries the alternatives of
 * a group in order.
 */
#include "dictionary/QueryMatcher.h"

#include "dictionary/LookupQuery.h"
#include "platform/engine/SqliteExtensions.h"

#include <algorithm>
#include <cstring>

namespace {

// The lead byte of c's UTF-8 encoding; for example, 0xE9 gives 0xC0 | (0xE9 >> 6) = 0xC3.
unsigned char firstByteOf(char32_t c)
{
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    if (c < 0x800)
        return static_cast<unsigned char>(0xC0 | (c >> 6));
    if (c < 0x10000)
        return static_cast<unsigned char>(0xE0 | (c >> 12));
    return static_cast<unsigned char>(0xF0 | (c >> 18));
}

} // namespace

std::optional<QueryMatcher::Cases> QueryMatcher::casesOf(char32_t c)
{
    // Printable ASCII and Latin-1 without the micro sign, whose other cases
    // are Greek.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0xB5 || c > 0xFF)
        return std::nullopt;
    Cases cases;
    const auto add = [&](char32_t other) { cases.chars[size_t(cases.count++)] = other; };
    add(c);
    // The upper ranges skip 0xD7 and the lower ranges skip 0xF7, which have no case partner; for
    // example, 0xC9 pairs with 0xE9. 0xDF and 0xFF fall outside both ranges and get only their
    // entry in the switch.
    const bool upper = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
    const bool lower = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
    if (upper)
        add(c + 0x20);
    else if (lower)
        add(c - 0x20);
    // The letters that share their case with a sign or a letter elsewhere
    // in Unicode.
    switch (c) {
    case 'k':
    case 'K':
        add(0x212A); // Kelvin sign
        break;
    case 's':
    case 'S':
        add(0x017F); // long s
        break;
    case 0xC5:
    case 0xE5:
        add(0x212B); // Angstrom sign
        break;
    case 0xDF:
        add(0x1E9E); // capital sharp s
        break;
    case 0xFF:
        add(0x0178); // Y with diaeresis
        break;
    default:
        break;
    }
    return cases;
}

QueryMatcher::QueryMatcher(const QString &pattern, bool jit)
{
    if (!parse(pattern)) {
        // Drops what a partial parse left, so that only the PCRE2 fallback is used.
        units_.clear();
        firstBytes_.clear();
        regex_.emplace(pattern, platform::RegEx::Options{.jit = jit});
    }
}

bool QueryMatcher::addCases(Step &step, const Cases &cases)
{
    for (int k = 0; k < cases.count; ++k) {
        const char32_t c = cases.chars[size_t(k)];
        // Characters from 0x80 up go to others, without duplicates and up to kMostOthers; a
        // further one rejects the whole pattern.
        if (c >= 0x80) {
            const auto end = step.others.begin() + step.otherCount;
            if (std::find(step.others.begin(), end, c) != end)
                continue;
            if (step.otherCount == kMostOthers)
                return false;
            step.others[size_t(step.otherCount++)] = c;
            continue;
        }
        const auto b = static_cast<unsigned char>(c);
        // At most two ASCII bytes fit, filled slot 0 first; for example, 'a' gives {a, A}, and a
        // third distinct byte makes parse fail.
        if (step.ascii[0] != b && step.ascii[1] != b) {
            if (step.ascii[1] != 0xFF)
                return false;
            step.ascii[step.ascii[0] == 0xFF ? 0 : 1] = b;
        }
    }
    return true;
}

bool QueryMatcher::parse(const QString &pattern)
{
    // What LookupQuery::searchPattern writes: characters that stand for
    // themselves, specials escaped with "\", and groups "(a|á|...)" of
    // plain characters.
    const qsizetype size = pattern.size();
    // The cases of the plain character at at; none for another.
    const auto plainAt = [&](qsizetype at) -> std::optional<Cases> {
        const QChar c = pattern.at(at);
        if (c.isSurrogate() || LookupQuery::isSpecialCharacter(c))
            return std::nullopt;
        return casesOf(c.unicode());
    };
    for (qsizetype at = 0; at < size; ++at) {
        const QChar c = pattern.at(at);
        std::optional<Cases> cases;
        if (c == u'\\') {
            // A backslash followed by a special character matches that character; a trailing
            // backslash, or one before an ordinary character, leaves cases empty and parse fails.
            if (++at < size && LookupQuery::isSpecialCharacter(pattern.at(at)))
                cases = casesOf(pattern.at(at).unicode());
        } else if (c != u'(') {
            cases = plainAt(at);
        } else {
            // A group; of single characters, one step that takes any of them.
            Unit group(1);
            Step any;
            for (++at; at < size && pattern.at(at) != u')'; ++at) {
                if (pattern.at(at) == u'|') {
                    group.emplace_back();
                    continue;
                }
                const std::optional<Cases> member = plainAt(at);
                if (!member || !addCases(group.back().emplace_back(), *member) || !addCases(any, *member))
                    return false;
            }
            // A group that is never closed, or that has an empty alternative such as "(a|)", is
            // rejected.
            if (at == size || std::any_of(group.begin(), group.end(), [](const Run &run) { return run.empty(); }))
                return false;
            if (std::all_of(group.begin(), group.end(), [](const Run &run) { return run.size() == 1; }))
                group = {{any}};
            units_.push_back(std::move(group));
            continue;
        }
        Step step;
        if (!cases || !addCases(step, *cases))
            return false;
        units_.push_back({{step}});
    }
    if (units_.empty())
        return false;
    // Only the first steps of the first unit's runs can begin a match; if more than
    // kMostFirstBytes distinct bytes remain, the pattern goes to PCRE2.
    for (const Run &run : units_.front()) {
        const Step &first = run.front();
        for (const unsigned char b : first.ascii) {
            if (b != 0xFF)
                firstBytes_.push_back(b);
        }
        for (int k = 0; k < first.otherCount; ++k)
            firstBytes_.push_back(firstByteOf(first.others[size_t(k)]));
    }
    std::sort(firstBytes_.begin(), firstBytes_.end());
    firstBytes_.erase(std::unique(firstBytes_.begin(), firstBytes_.end()), firstBytes_.end());
    return firstBytes_.size() <= kMostFirstBytes;
}

qsizetype QueryMatcher::matchFrom(const unsigned char *text, qsizetype size, size_t unit, qsizetype at) const
{
    // The end of the characters from at if the run matches them, or -1.
    const auto runEnd = [&](const Run &run, qsizetype p) -> qsizetype {
        for (const Step &step : run) {
            if (p >= size)
                return -1;
            // An ASCII byte can match only the ASCII slots; a character at or above 0x80, such as
            // the Kelvin sign, is decoded and matched against others.
            if (text[p] < 0x80) {
                if (text[p] != step.ascii[0] && text[p] != step.ascii[1])
                    return -1;
                ++p;
                continue;
            }
            const unsigned char *next = text + p;
            const char32_t c = engine::decodeUtf8(next, text + size);
            const auto others = step.others.begin() + step.otherCount;
            if (std::find(step.others.begin(), others, c) == others)
                return -1;
            p = next - text;
        }
        return p;
    };
    for (; unit < units_.size(); ++unit) {
        const Unit &alternatives = units_[unit];
        // A single-run unit advances in the loop; a group needs recursion so that a later unit's
        // failure can move on to the next alternative.
        if (alternatives.size() == 1) {
            at = runEnd(alternatives.front(), at);
            if (at < 0)
                return -1;
            continue;
        }
        // The first alternative with which the rest matches, as PCRE2
        // backtracks into the group.
        for (const Run &run : alternatives) {
            const qsizetype end = runEnd(run, at);
            if (end < 0)
                continue;
            // The first alternative with which the rest of the pattern matches wins, not the
            // longest one.
            const qsizetype whole = matchFrom(text, size, unit + 1, end);
            if (whole >= 0)
                return whole;
        }
        return -1;
    }
    return at;
}

void QueryMatcher::forEachMatch(const QByteArray &utf8, qsizetype from,
                                const std::function<void(const platform::RegEx::Span &)> &found) const
{
    if (regex_) {
        regex_->forEachMatch(utf8, from, found);
        return;
    }
    const auto *text = reinterpret_cast<const unsigned char *>(utf8.constData());
    const qsizetype size = utf8.size();
    // The next place of each byte a match can start with (size for none);
    // those bytes start a character, so every place found is one.
    std::array<qsizetype, kMostFirstBytes> next{};
    const size_t kinds = firstBytes_.size();
    const auto find = [&](size_t k, qsizetype at) {
        const void *hit = at < size ? std::memchr(text + at, firstBytes_[k], size_t(size - at)) : nullptr;
        next[k] = hit ? static_cast<const unsigned char *>(hit) - text : size;
    };
    qsizetype at = std::max<qsizetype>(from, 0);
    for (size_t k = 0; k < kinds; ++k)
        find(k, at);
    while (true) {
        // The smallest pending position is the earliest place any match can start.
        const qsizetype start = *std::min_element(next.begin(), next.begin() + long(kinds));
        if (start >= size)
            return;
        const qsizetype end = matchFrom(text, size, 0, start);
        if (end >= 0) {
            // Every unit consumes at least one byte, because runs are never empty, so end is
            // always past start and the loop advances.
            found({start, end, 0});
            at = end;
        } else {
            at = start + 1;
        }
        // Only searches that fell behind the new position are repeated; the others are still
        // valid.
        for (size_t k = 0; k < kinds; ++k) {
            if (next[k] < at)
                find(k, at);
        }
    }
}
