#include "dictionary/QueryMatcher.h"

#include <algorithm>
#include <cstring>

namespace {

// The code point that starts at at, and its length in bytes; 0 for bytes
// that are not UTF-8.
int decode(const unsigned char *text, qsizetype size, qsizetype at, char32_t &c)
{
    const unsigned char lead = text[at];
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    int length;
    if (lead >= 0xF0 && lead < 0xF5) {
        length = 4;
        c = lead & 0x07;
    } else if (lead >= 0xE0) {
        length = lead < 0xF0 ? 3 : 0;
        c = lead & 0x0F;
    } else if (lead >= 0xC2) {
        length = 2;
        c = lead & 0x1F;
    } else {
        return 0;
    }
    if (length == 0 || size - at < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((text[at + k] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (text[at + k] & 0x3F);
    }
    return length;
}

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
        units_.clear();
        firstBytes_.clear();
        regex_.emplace(pattern, platform::RegEx::Options{.jit = jit});
    }
}

bool QueryMatcher::addChar(Step &step, char32_t c)
{
    if (c >= 0x80) {
        const auto end = step.others.begin() + step.otherCount;
        if (std::find(step.others.begin(), end, c) != end)
            return true;
        if (step.otherCount == kMostOthers)
            return false;
        step.others[size_t(step.otherCount++)] = c;
        return true;
    }
    const auto b = static_cast<unsigned char>(c);
    for (unsigned char &held : step.ascii) {
        if (held == b)
            return true;
        if (held == 0xFF) {
            held = b;
            return true;
        }
    }
    return false;
}

bool QueryMatcher::addCases(Step &step, const Cases &cases)
{
    for (int k = 0; k < cases.count; ++k) {
        if (!addChar(step, cases.chars[size_t(k)]))
            return false;
    }
    return true;
}

bool QueryMatcher::parse(const QString &pattern)
{
    // What LookupQuery::searchPattern writes: characters that stand for
    // themselves, specials escaped with "\", and groups "(a|á|...)" of
    // plain characters.
    static const QString specials = QStringLiteral("\\.+*?^$(){}[]|'\"");
    const auto isSpecial = [](QChar c) { return specials.contains(c); };
    const qsizetype size = pattern.size();
    // The step of the plain character at at, false when it is not one.
    const auto plain = [&](qsizetype at, Step &step) {
        const QChar c = pattern.at(at);
        const std::optional<Cases> cases = c.isSurrogate() || isSpecial(c) ? std::nullopt : casesOf(c.unicode());
        return cases && addCases(step, *cases);
    };
    for (qsizetype at = 0; at < size; ++at) {
        const QChar c = pattern.at(at);
        Step step;
        if (c == u'\\') {
            if (++at == size || !isSpecial(pattern.at(at)))
                return false;
            addCases(step, *casesOf(pattern.at(at).unicode()));
            units_.push_back({{step}});
        } else if (c == u'(') {
            Unit group(1);
            for (++at; at < size && pattern.at(at) != u')'; ++at) {
                if (pattern.at(at) == u'|')
                    group.emplace_back();
                else if (!plain(at, group.back().emplace_back()))
                    return false;
            }
            if (at == size || std::any_of(group.begin(), group.end(), [](const Run &run) { return run.empty(); }))
                return false;
            if (std::all_of(group.begin(), group.end(), [](const Run &run) { return run.size() == 1; })) {
                // Whichever matches, one character is taken.
                Step any;
                for (const Run &run : group) {
                    const Step &one = run.front();
                    for (const unsigned char b : one.ascii) {
                        if (b != 0xFF && !addChar(any, b))
                            return false;
                    }
                    for (int k = 0; k < one.otherCount; ++k) {
                        if (!addChar(any, one.others[size_t(k)]))
                            return false;
                    }
                }
                group = {{any}};
            }
            units_.push_back(std::move(group));
        } else {
            if (!plain(at, step))
                return false;
            units_.push_back({{step}});
        }
    }
    if (units_.empty())
        return false;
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
    // The end of the character at p if step matches it, or -1.
    const auto stepEnd = [&](const Step &step, qsizetype p) -> qsizetype {
        if (p >= size)
            return -1;
        const unsigned char b = text[p];
        if (b < 0x80)
            return b == step.ascii[0] || b == step.ascii[1] ? p + 1 : -1;
        char32_t c;
        const int length = decode(text, size, p, c);
        const auto others = step.others.begin() + step.otherCount;
        if (length == 0 || std::find(step.others.begin(), others, c) == others)
            return -1;
        return p + length;
    };
    for (; unit < units_.size(); ++unit) {
        const Unit &alternatives = units_[unit];
        if (alternatives.size() == 1) {
            for (const Step &step : alternatives.front()) {
                at = stepEnd(step, at);
                if (at < 0)
                    return -1;
            }
            continue;
        }
        // The first alternative with which the rest matches, as PCRE2
        // backtracks into the group.
        for (const Run &run : alternatives) {
            qsizetype end = at;
            for (auto step = run.begin(); step != run.end() && end >= 0; ++step)
                end = stepEnd(*step, end);
            if (end < 0)
                continue;
            const qsizetype whole = matchFrom(text, size, unit + 1, end);
            if (whole >= 0)
                return whole;
        }
        return -1;
    }
    return at;
}

void QueryMatcher::regexMatches(const QByteArray &utf8, qsizetype from,
                                const std::function<void(const platform::RegEx::Span &)> &found) const
{
    regex_->forEachMatch(utf8, from, found);
}
