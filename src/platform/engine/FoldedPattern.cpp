#include "platform/engine/FoldedPattern.h"

#include "platform/engine/SqliteExtensions.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>

namespace {

bool isAsciiPunctuation(char32_t c)
{
    return c > 0x20 && c < 0x7F && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
}

bool isQuantifier(char32_t c)
{
    return c == '*' || c == '+' || c == '?' || c == '{';
}

// The accented letters of the lookup's accent groups and their capitals.
const std::u32string &groupLetters()
{
    static const std::u32string letters = U"áàâäãåéèêëíìîïóòôöõúùûüñÿç"
                                          U"ÁÀÂÄÃÅÉÈÊËÍÌÎÏÓÒÔÖÕÚÙÛÜÑŸÇ";
    return letters;
}

bool isKanaOrIdeograph(char32_t c)
{
    return c >= 0x3040 && c <= 0x9FFF;
}

// The characters whose folding the exact forms are made of: printable
// ASCII, the accented letters of the groups and kana and CJK ideographs.
bool isPlain(char32_t c)
{
    return (c >= 0x20 && c < 0x7F) || isKanaOrIdeograph(c) || groupLetters().find(c) != std::u32string::npos;
}

std::string utf8Of(char32_t c)
{
    return QString::fromUcs4(&c, 1).toStdString();
}

std::string foldOf(char32_t c)
{
    const std::string utf8 = utf8Of(c);
    std::string out;
    engine::foldForIndex(utf8.data(), int(utf8.size()), out);
    return out;
}

// What the classification of characters needs, computed once.
struct Letters {
    // Every character whose simple case folding is another one, by that one.
    std::multimap<char32_t, char32_t> foldedFrom;
    // The plain characters below the kana, with their folds.
    std::vector<std::pair<char32_t, std::string>> plain;
    // The case foldings and simple cases of the plain characters.
    std::vector<char32_t> plainCases;

    Letters()
    {
        for (char32_t c = 0; c < 0x20000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const char32_t f = QChar::toCaseFolded(c);
            if (f != c)
                foldedFrom.emplace(f, c);
        }
        for (char32_t c = 0x20; c < 0x7F; ++c)
            plain.emplace_back(c, foldOf(c));
        for (const char32_t c : groupLetters())
            plain.emplace_back(c, foldOf(c));
        for (const auto &[c, fold] : plain) {
            for (const char32_t x : {c, QChar::toCaseFolded(c), QChar::toLower(c), QChar::toUpper(c)})
                plainCases.push_back(x);
        }
        std::sort(plainCases.begin(), plainCases.end());
        plainCases.erase(std::unique(plainCases.begin(), plainCases.end()), plainCases.end());
    }

    // c and the characters that a caseless match may take for it: those
    // of the same simple case folding, and its simple cases.
    std::vector<char32_t> caselessClass(char32_t c) const
    {
        std::vector<char32_t> out = {c, QChar::toLower(c), QChar::toUpper(c), QChar::toTitleCase(c)};
        const size_t direct = out.size();
        for (size_t k = 0; k < direct; ++k) {
            const char32_t f = QChar::toCaseFolded(out[k]);
            out.push_back(f);
            const auto [from, to] = foldedFrom.equal_range(f);
            for (auto it = from; it != to; ++it)
                out.push_back(it->second);
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

    bool isPlainCase(char32_t c) const { return std::binary_search(plainCases.begin(), plainCases.end(), c); }
};

const Letters &letters()
{
    static const Letters instance;
    return instance;
}

// Whether every caseless partner of c folds as c does: then the folded text
// of every text that REGEX matches holds c's fold where c matched. Dotted
// and dotless i, whose cases cross, are left out.
bool foldsLikePartners(char32_t c)
{
    if (c == 0x130 || c == 0x131)
        return false;
    if (c < 0x7F && !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
        return c >= 0x20;
    const std::string fold = foldOf(c);
    for (const char32_t x : letters().caselessClass(c)) {
        if (foldOf(x) != fold)
            return false;
    }
    return true;
}

// A plain character whose fold REGEX's caseless match takes exactly: every
// plain character of the same fold is a caseless partner of it.
bool isExactLetter(char32_t c)
{
    if (!isPlain(c) || !foldsLikePartners(c))
        return false;
    const std::string fold = foldOf(c);
    if (isKanaOrIdeograph(c))
        return fold == utf8Of(c);
    const std::vector<char32_t> partners = letters().caselessClass(c);
    for (const auto &[p, pFold] : letters().plain) {
        if (pFold == fold && !std::binary_search(partners.begin(), partners.end(), p))
            return false;
    }
    return true;
}

// A group of alternatives that all fold to fold, whose letters all fold as
// their caseless partners do: exact when every string of plain characters
// of that fold matches one of them, which holds when one alternative is
// made of exact letters only, or when the alternatives are single letters
// that take in every plain letter of the fold.
bool isExactGroup(const std::vector<std::u32string> &alternatives, const std::string &fold)
{
    for (const std::u32string &a : alternatives) {
        if (std::all_of(a.begin(), a.end(), isExactLetter))
            return true;
    }
    std::vector<char32_t> taken;
    for (const std::u32string &a : alternatives) {
        if (a.size() != 1)
            return false;
        const std::vector<char32_t> partners = letters().caselessClass(a[0]);
        taken.insert(taken.end(), partners.begin(), partners.end());
    }
    std::sort(taken.begin(), taken.end());
    for (const auto &[p, pFold] : letters().plain) {
        if (pFold == fold && !std::binary_search(taken.begin(), taken.end(), p))
            return false;
    }
    return true;
}

// The fold of a text with every word boundary as the mark, appended to out.
void appendMarked(const std::string &fold, std::string &out)
{
    for (const char b : fold)
        out += FoldedPattern::isWordBoundary(static_cast<unsigned char>(b)) ? FoldedPattern::kWordMark : b;
}

std::string foldOf(const std::u32string &text)
{
    std::string out;
    for (const char32_t c : text)
        out += foldOf(c);
    return out;
}

// Whether a character outside the plain ones keeps a folded text exact:
// it neither folds to nothing, nor to anything an exact form can take
// (ASCII, kana, ideographs), nor is it a caseless partner of a plain one.
bool computeKeepsTextExact(char32_t c)
{
    if (isPlain(c))
        return true;
    if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return false;
    const std::string fold = foldOf(c);
    if (fold.empty())
        return false;
    const QString folded = QString::fromStdString(fold);
    for (const char32_t f : folded.toStdU32String()) {
        if (f < 0x80 || isKanaOrIdeograph(f))
            return false;
    }
    for (const char32_t x : {QChar::toCaseFolded(c), QChar::toLower(c), QChar::toUpper(c), QChar::toTitleCase(c)}) {
        if (isPlain(x) || letters().isPlainCase(x) || letters().isPlainCase(QChar::toCaseFolded(x)))
            return false;
    }
    return true;
}

} // namespace

bool FoldedPattern::keepsTextExact(char32_t c)
{
    if (c >= 0x20 && c < 0x7F)
        return true;
    if (c >= 0x10000)
        return computeKeepsTextExact(c);
    static const auto table = [] {
        auto t = std::make_unique<std::array<bool, 0x10000>>();
        for (char32_t k = 0; k < 0x10000; ++k)
            (*t)[k] = computeKeepsTextExact(k);
        return t;
    }();
    return (*table)[c];
}

std::optional<FoldedPattern> FoldedPattern::read(const QString &pattern)
{
    const std::u32string p = pattern.toStdU32String();
    FoldedPattern out;
    bool exact = true;
    std::string run;
    auto endRun = [&] {
        if (!run.empty())
            out.runs_.push_back(std::move(run));
        run.clear();
    };
    auto addExact = [&](const std::string &fold) {
        for (const char b : fold)
            out.positions_.push_back(ByteSet().set(static_cast<unsigned char>(b)));
    };
    // One character of the pattern, taken literally.
    auto addLetter = [&](char32_t c) {
        const std::string fold = foldOf(c);
        if (foldsLikePartners(c))
            appendMarked(fold, run);
        else
            endRun();
        if (exact && isExactLetter(c))
            addExact(fold);
        else
            exact = false;
    };

    size_t i = 0;
    if (!p.empty() && p[0] == '^') {
        run += kWordMark;
        out.anchoredStart_ = true;
        ++i;
    }
    while (i < p.size()) {
        const char32_t c = p[i];
        if (c == '\\') {
            if (i + 1 >= p.size() || !isAsciiPunctuation(p[i + 1]))
                return std::nullopt;
            addLetter(p[i + 1]);
            i += 2;
        } else if (c == '(') {
            // A group of alternatives made of plain characters: literal when
            // every alternative folds to the same text.
            if (i + 1 < p.size() && (p[i + 1] == '?' || p[i + 1] == '*'))
                return std::nullopt;
            std::vector<std::u32string> alternatives(1);
            size_t j = i + 1;
            for (; j < p.size() && p[j] != ')'; ++j) {
                const char32_t a = p[j];
                if (a == '|')
                    alternatives.emplace_back();
                else if (a == '\\' || a == '(' || a == '[' || a == ']' || a == '{' || a == '}' || a == '.'
                         || a == '*' || a == '+' || a == '?' || a == '^' || a == '$')
                    return std::nullopt;
                else
                    alternatives.back() += a;
            }
            if (j >= p.size())
                return std::nullopt;
            const std::string fold = foldOf(alternatives.front());
            bool alike = true;
            for (const std::u32string &a : alternatives) {
                alike = alike && !a.empty() && foldOf(a) == fold
                    && std::all_of(a.begin(), a.end(), foldsLikePartners);
            }
            if (alike)
                appendMarked(fold, run);
            else
                endRun();
            if (exact && alike && !fold.empty() && isExactGroup(alternatives, fold))
                addExact(fold);
            else
                exact = false;
            i = j + 1;
        } else if (c == '[') {
            // A class: one character of unknown folding, unless the class
            // holds only word boundaries, which the index keeps as one mark.
            size_t j = i + 1;
            bool negated = false;
            if (j < p.size() && p[j] == '^') {
                negated = true;
                ++j;
            }
            const size_t first = j;
            if (j < p.size() && p[j] == ']')
                ++j;
            for (; j < p.size() && p[j] != ']'; ++j) {
                if (p[j] == '\\' || p[j] == '[')
                    return std::nullopt;
            }
            if (j >= p.size())
                return std::nullopt;
            const std::u32string members = p.substr(first, j - first);
            bool boundaries = !negated && !members.empty();
            ByteSet bytes;
            bool exactClass = !negated && !members.empty();
            for (const char32_t m : members) {
                const bool boundary = m < 0x80 && isWordBoundary(static_cast<unsigned char>(m));
                boundaries = boundaries && boundary;
                const std::string fold = exactClass && isExactLetter(m) ? foldOf(m) : std::string();
                if (fold.size() == 1)
                    bytes.set(static_cast<unsigned char>(fold[0]));
                else
                    exactClass = false;
            }
            if (boundaries)
                run += kWordMark;
            else
                endRun();
            if (exact && exactClass)
                out.positions_.push_back(bytes);
            else
                exact = false;
            i = j + 1;
        } else if (c == '.') {
            endRun();
            exact = false;
            ++i;
        } else if (c == '$') {
            // The end of the text (REGEX's "$" does not match before a
            // final line break).
            if (i + 1 != p.size())
                return std::nullopt;
            run += kWordMark;
            out.anchoredEnd_ = true;
            ++i;
        } else if (c == '|' || c == ')' || c == ']' || c == '{' || c == '}' || isQuantifier(c) || c == '^') {
            return std::nullopt;
        } else {
            addLetter(c);
            ++i;
        }
        if (i < p.size() && isQuantifier(p[i]))
            return std::nullopt;
    }
    endRun();
    out.exact_ = exact;
    if (!exact)
        out.positions_.clear();
    else if (!out.positions_.empty() && out.positions_.front().count() == 1) {
        for (int b = 0; b < 256 && out.firstByte_ < 0; ++b)
            out.firstByte_ = out.positions_.front()[size_t(b)] ? b : -1;
    }
    return out;
}

bool FoldedPattern::matchesAt(const unsigned char *folded, size_t length, size_t at) const
{
    const size_t m = positions_.size();
    if (at + m > length)
        return false;
    for (size_t k = 0; k < m; ++k) {
        if (!positions_[k][folded[at + k]])
            return false;
    }
    return true;
}

bool FoldedPattern::matchesExactly(const unsigned char *folded, size_t length) const
{
    const size_t m = positions_.size();
    if (m > length)
        return false;
    if (anchoredStart_)
        return (!anchoredEnd_ || m == length) && matchesAt(folded, length, 0);
    if (anchoredEnd_)
        return matchesAt(folded, length, length - m);
    if (m == 0)
        return true;
    const size_t last = length - m;
    if (firstByte_ >= 0) {
        size_t at = 0;
        while (at <= last) {
            const void *hit = std::memchr(folded + at, firstByte_, last - at + 1);
            if (!hit)
                return false;
            at = size_t(static_cast<const unsigned char *>(hit) - folded);
            if (matchesAt(folded, length, at))
                return true;
            ++at;
        }
        return false;
    }
    for (size_t at = 0; at <= last; ++at) {
        if (matchesAt(folded, length, at))
            return true;
    }
    return false;
}

bool FoldedPattern::holdsRuns(const unsigned char *folded, size_t length) const
{
    const auto n = static_cast<long long>(length);
    // The run at start (-1 for the end before the text): a mark takes a
    // word boundary or either end.
    auto runAt = [&](const std::string &run, long long start) {
        for (size_t k = 0; k < run.size(); ++k) {
            const long long at = start + static_cast<long long>(k);
            const bool mark = run[k] == kWordMark;
            if (at < 0 || at == n) {
                if (!mark)
                    return false;
            } else if (at > n) {
                return false;
            } else if (mark ? !isWordBoundary(folded[at]) : folded[at] != static_cast<unsigned char>(run[k])) {
                return false;
            }
        }
        return true;
    };
    for (const std::string &run : runs_) {
        bool found = false;
        for (long long start = -1; start <= n && !found; ++start)
            found = runAt(run, start);
        if (!found)
            return false;
    }
    return true;
}
