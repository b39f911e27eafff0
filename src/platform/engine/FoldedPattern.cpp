#include "platform/engine/FoldedPattern.h"

#include "platform/engine/SqliteExtensions.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string_view>

namespace {

using engine::SharpS;

bool isAsciiPunctuation(char32_t c)
{
    return c > 0x20 && c < 0x7F && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
}

bool isQuantifier(char32_t c)
{
    return c == '*' || c == '+' || c == '?' || c == '{';
}

// The tables of characters here are made once and never destroyed: a
// worker (the search index being built, a lookup) may still read them while
// the process ends by exit(), as Qt ends it when the display is lost.

// The accented letters of the lookup's accent groups and their capitals,
// and the sharp s.
const std::u32string &groupLetters()
{
    static const auto *const letters = new std::u32string(U"áàâäãåéèêëíìîïóòôöõúùûüñÿçß"
                                                          U"ÁÀÂÄÃÅÉÈÊËÍÌÎÏÓÒÔÖÕÚÙÛÜÑŸÇ");
    return *letters;
}

// Kana and CJK ideographs, which have no case and fold to themselves (the
// two combining sound marks among the kana are marks, which fold to
// nothing).
bool isKanaOrIdeograph(char32_t c)
{
    return c >= 0x3040 && c <= 0x9FFF && c != 0x3099 && c != 0x309A;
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

std::string foldOf(char32_t c, SharpS sharpS)
{
    const std::string utf8 = utf8Of(c);
    std::string out;
    engine::foldForIndex(utf8.data(), int(utf8.size()), out, sharpS);
    return out;
}

// What the classification of characters needs, computed once.
struct Letters {
    // Every character whose simple case folding is another one, by that one.
    std::multimap<char32_t, char32_t> foldedFrom;
    // The plain characters below the kana, with their exact folds.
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
            plain.emplace_back(c, foldOf(c, SharpS::Kept));
        for (const char32_t c : groupLetters())
            plain.emplace_back(c, foldOf(c, SharpS::Kept));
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
    static const auto *const instance = new Letters;
    return *instance;
}

// Whether every caseless partner of c folds as c does: then the folding of
// every text that REGEX matches holds c's fold where c matched. Dotted and
// dotless i, whose cases cross, are left out.
bool computeFoldsLikePartners(char32_t c)
{
    if (c == 0x130 || c == 0x131)
        return false;
    if (c < 0x7F && !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
        return c >= 0x20;
    const std::string fold = foldOf(c, SharpS::Kept);
    for (const char32_t x : letters().caselessClass(c)) {
        if (foldOf(x, SharpS::Kept) != fold)
            return false;
    }
    return true;
}

// A plain character whose fold REGEX's caseless match takes exactly: every
// plain character of the same fold is a caseless partner of it.
bool computeIsExactLetter(char32_t c)
{
    if (!isPlain(c) || !computeFoldsLikePartners(c))
        return false;
    const std::string fold = foldOf(c, SharpS::Kept);
    if (isKanaOrIdeograph(c))
        return fold == utf8Of(c);
    const std::vector<char32_t> partners = letters().caselessClass(c);
    for (const auto &[p, pFold] : letters().plain) {
        if (pFold == fold && !std::binary_search(partners.begin(), partners.end(), p))
            return false;
    }
    return true;
}

// What reading a pattern asks of each of its characters.
struct LetterInfo {
    std::string fold;      // with "ß" as "ss"
    std::string exactFold; // with "ß" kept
    bool foldsLikePartners = false;
    bool exact = false;
};

LetterInfo computeLetterInfo(char32_t c)
{
    return {foldOf(c, SharpS::AsSs), foldOf(c, SharpS::Kept), computeFoldsLikePartners(c), computeIsExactLetter(c)};
}

// Kept for the characters below the kana (whose folds are themselves).
constexpr char32_t kKeptLetters = 0x3000;

const LetterInfo &letterInfo(char32_t c)
{
    static const auto *const kept = [] {
        auto *t = new std::vector<LetterInfo>;
        t->reserve(kKeptLetters);
        for (char32_t k = 0; k < kKeptLetters; ++k)
            t->push_back(k >= 0xD800 && k <= 0xDFFF ? LetterInfo{} : computeLetterInfo(k));
        return t;
    }();
    if (c < kKeptLetters)
        return (*kept)[c];
    thread_local LetterInfo other;
    other = computeLetterInfo(c);
    return other;
}

std::string foldOf(const std::u32string &text, SharpS sharpS)
{
    std::string out;
    for (const char32_t c : text)
        out += sharpS == SharpS::AsSs ? letterInfo(c).fold : letterInfo(c).exactFold;
    return out;
}

// A group of alternatives is exact when every plain text that one of them
// matches folds to the fold of that one, and every plain text of that fold
// matches it: when each alternative is made of exact letters, or when the
// alternatives are single letters of one fold that take in every plain
// letter of that fold.
bool computeIsExactGroup(const std::vector<std::u32string> &alternatives)
{
    // An alternative that folds to nothing (combining marks) is not there
    // in the folding at all.
    if (std::any_of(alternatives.begin(), alternatives.end(),
                    [](const std::u32string &a) { return foldOf(a, SharpS::Kept).empty(); }))
        return false;
    const bool letterByLetter = std::all_of(alternatives.begin(), alternatives.end(), [](const std::u32string &a) {
        return std::all_of(a.begin(), a.end(), [](char32_t c) { return letterInfo(c).exact; });
    });
    if (letterByLetter)
        return true;
    const std::string fold = foldOf(alternatives.front(), SharpS::Kept);
    std::vector<char32_t> taken;
    for (const std::u32string &a : alternatives) {
        if (a.size() != 1 || !letterInfo(a[0]).foldsLikePartners || letterInfo(a[0]).exactFold != fold)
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

// What a group of alternatives gives a reading: its fold for the literal
// runs when every alternative folds alike (fold, "ß" as "ss"), and the
// folds ("ß" kept) of its step in an exact form when it has one.
struct GroupReading {
    bool alike = false;
    std::string fold;
    bool exact = false;
    std::vector<std::string> folds;
};

GroupReading computeGroupReading(const std::vector<std::u32string> &alternatives)
{
    GroupReading out;
    const bool nonEmpty = std::none_of(alternatives.begin(), alternatives.end(),
                                       [](const std::u32string &a) { return a.empty(); });
    out.fold = foldOf(alternatives.front(), SharpS::AsSs);
    out.alike = nonEmpty;
    for (const std::u32string &a : alternatives) {
        out.alike = out.alike && foldOf(a, SharpS::AsSs) == out.fold
            && std::all_of(a.begin(), a.end(), [](char32_t x) { return letterInfo(x).foldsLikePartners; });
    }
    if (!nonEmpty || !computeIsExactGroup(alternatives))
        return out;
    for (const std::u32string &a : alternatives)
        out.folds.push_back(foldOf(a, SharpS::Kept));
    std::sort(out.folds.begin(), out.folds.end());
    out.folds.erase(std::unique(out.folds.begin(), out.folds.end()), out.folds.end());
    // With no fold the beginning of another, at most one alternative can
    // match at a place: the match stays linear.
    out.exact = true;
    for (size_t k = 0; k + 1 < out.folds.size(); ++k)
        out.exact = out.exact && out.folds[k + 1].compare(0, out.folds[k].size(), out.folds[k]) != 0;
    return out;
}

// The lookups use a few groups over and over: their readings are kept, by
// the group's text.
const GroupReading &readGroup(std::u32string_view text)
{
    thread_local std::map<std::u32string, GroupReading, std::less<>> known;
    const auto found = known.find(text);
    if (found != known.end())
        return found->second;
    if (known.size() > 4096)
        known.clear();
    std::vector<std::u32string> alternatives(1);
    for (const char32_t a : text) {
        if (a == '|')
            alternatives.emplace_back();
        else
            alternatives.back() += a;
    }
    return known.emplace(std::u32string(text), computeGroupReading(alternatives)).first->second;
}

// The fold of a text with every word boundary as the mark, appended to out.
void appendMarked(const std::string &fold, std::string &out)
{
    for (const char b : fold)
        out += FoldedPattern::isWordBoundary(static_cast<unsigned char>(b)) ? FoldedPattern::kWordMark : b;
}

// Whether a character outside the plain ones keeps a folding exact: it
// neither folds to nothing, nor to anything an exact form can take (ASCII,
// kana, ideographs, "ß"), nor is it a caseless partner of a plain one.
bool computeKeepsTextExact(char32_t c)
{
    if (isPlain(c))
        return true;
    if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return false;
    const std::string fold = foldOf(c, SharpS::Kept);
    if (fold.empty())
        return false;
    for (const char32_t f : QString::fromStdString(fold).toStdU32String()) {
        if (f < 0x80 || isKanaOrIdeograph(f) || f == U'ß')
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
    static const auto *const table = [] {
        auto *t = new std::array<bool, 0x10000>;
        for (char32_t k = 0; k < 0x10000; ++k)
            (*t)[k] = computeKeepsTextExact(k);
        return t;
    }();
    return (*table)[c];
}

void FoldedPattern::prepareTables()
{
    letterInfo(0);
    keepsTextExact(0x80);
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
    auto addBytes = [&](const std::string &fold) {
        for (const char b : fold)
            out.steps_.push_back({ByteSet().set(static_cast<unsigned char>(b)), {}});
    };
    // One character of the pattern, taken literally.
    auto addLetter = [&](char32_t c) {
        const LetterInfo &info = letterInfo(c);
        if (info.foldsLikePartners)
            appendMarked(info.fold, run);
        else
            endRun();
        if (exact && info.exact)
            addBytes(info.exactFold);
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
            size_t j = i + 1;
            for (; j < p.size() && p[j] != ')'; ++j) {
                const char32_t a = p[j];
                if (a == '\\' || a == '(' || a == '[' || a == ']' || a == '{' || a == '}' || a == '.' || a == '*'
                    || a == '+' || a == '?' || a == '^' || a == '$')
                    return std::nullopt;
            }
            if (j >= p.size())
                return std::nullopt;
            // (The alternatives are split apart only when the group is new.)
            const GroupReading &group = readGroup(std::u32string_view(p).substr(i + 1, j - i - 1));
            if (group.alike)
                appendMarked(group.fold, run);
            else
                endRun();
            if (exact && group.exact) {
                if (group.folds.size() == 1)
                    addBytes(group.folds.front());
                else
                    out.steps_.push_back({ByteSet(), group.folds});
            } else {
                exact = false;
            }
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
            // A "-" between two members makes a range.
            const bool range = members.size() > 2 && members.find(U'-', 1) < members.size() - 1;
            bool boundaries = !negated && !members.empty() && !range;
            ByteSet bytes;
            bool exactClass = !negated && !members.empty() && !range;
            for (const char32_t m : members) {
                boundaries = boundaries && m < 0x80 && isWordBoundary(static_cast<unsigned char>(m));
                const LetterInfo &info = letterInfo(m);
                if (info.exact && info.exactFold.size() == 1)
                    bytes.set(static_cast<unsigned char>(info.exactFold[0]));
                else
                    exactClass = false;
            }
            if (boundaries)
                run += kWordMark;
            else
                endRun();
            if (exact && exactClass)
                out.steps_.push_back({bytes, {}});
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
    if (!exact) {
        out.steps_.clear();
        return out;
    }
    out.prepareMatching();
    return out;
}

void FoldedPattern::prepareMatching()
{
    // How often a byte stands in the folded texts, roughly: the space and
    // the letters by how common they are in English and German text, the
    // others as rare. The search looks first for the rarest byte of the
    // fixed steps.
    const auto commonness = [](int byte) {
        static constexpr std::string_view kCommon = "zqxjkvbpygfwmucldrhsnioate ";
        const size_t at = kCommon.find(char(byte));
        return at == std::string_view::npos ? -1 : int(at);
    };
    bool fixed = true;
    for (size_t k = 0; k < steps_.size(); ++k) {
        const Step &step = steps_[k];
        if (step.alternatives.empty()) {
            ++minimumLength_;
            if (fixed && step.bytes.count() == 1) {
                int byte = 0;
                while (!step.bytes[size_t(byte)])
                    ++byte;
                if (anchorByte_ < 0 || commonness(byte) < commonness(anchorByte_)) {
                    anchor_ = k;
                    anchorByte_ = byte;
                }
            }
        } else {
            size_t shortest = SIZE_MAX;
            for (const std::string &a : step.alternatives)
                shortest = std::min(shortest, a.size());
            minimumLength_ += shortest;
            fixed = false;
        }
    }
    if (anchorByte_ < 0 && !steps_.empty()) {
        const Step &first = steps_.front();
        for (const std::string &a : first.alternatives)
            firstBytes_.push_back(a.empty() ? 0 : static_cast<unsigned char>(a[0]));
        for (int b = 0; b < 256 && first.alternatives.empty(); ++b) {
            if (first.bytes[size_t(b)])
                firstBytes_.push_back(static_cast<unsigned char>(b));
        }
        std::sort(firstBytes_.begin(), firstBytes_.end());
        firstBytes_.erase(std::unique(firstBytes_.begin(), firstBytes_.end()), firstBytes_.end());
        const bool emptyAlternative = std::any_of(first.alternatives.begin(), first.alternatives.end(),
                                                  [](const std::string &a) { return a.empty(); });
        if (firstBytes_.size() > 3 || emptyAlternative)
            firstBytes_.clear();
    }
}

bool FoldedPattern::matchesFrom(const unsigned char *folded, size_t length, size_t at, size_t step) const
{
    for (; step < steps_.size(); ++step) {
        const Step &s = steps_[step];
        if (s.alternatives.empty()) {
            if (at >= length || !s.bytes[folded[at]])
                return false;
            ++at;
            continue;
        }
        for (const std::string &a : s.alternatives) {
            if (length - at >= a.size() && std::memcmp(folded + at, a.data(), a.size()) == 0
                && matchesFrom(folded, length, at + a.size(), step + 1))
                return true;
        }
        return false;
    }
    return !anchoredEnd_ || at == length;
}

std::optional<std::vector<std::string>> FoldedPattern::fixedForms(size_t most) const
{
    std::vector<std::string> forms{std::string()};
    for (const Step &step : steps_) {
        std::vector<std::string> choices = step.alternatives;
        if (choices.empty()) {
            for (size_t b = 0; b < step.bytes.size(); ++b) {
                if (step.bytes[b])
                    choices.emplace_back(1, char(b));
            }
        }
        if (choices.empty() || forms.size() * choices.size() > most)
            return std::nullopt;
        std::vector<std::string> longer;
        longer.reserve(forms.size() * choices.size());
        for (const std::string &form : forms) {
            for (const std::string &choice : choices)
                longer.push_back(form + choice);
        }
        forms = std::move(longer);
    }
    return forms;
}

std::optional<std::vector<std::string>> FoldedPattern::fixedTexts(size_t most) const
{
    if (!exact_ || anchoredStart_ || anchoredEnd_ || steps_.empty())
        return std::nullopt;
    std::optional<std::vector<std::string>> texts = fixedForms(most);
    if (!texts)
        return std::nullopt;
    std::sort(texts->begin(), texts->end());
    texts->erase(std::unique(texts->begin(), texts->end()), texts->end());
    if (texts->front().empty())
        return std::nullopt;
    return texts;
}

bool FoldedPattern::matchesExactly(const unsigned char *folded, size_t length) const
{
    if (minimumLength_ > length)
        return false;
    if (anchoredStart_)
        return matchesFrom(folded, length, 0, 0);
    const size_t last = length - minimumLength_;
    if (anchorByte_ >= 0) {
        // Matches begin anchor_ bytes before a place of the anchor's byte.
        size_t at = 0;
        while (at <= last) {
            const void *hit = std::memchr(folded + at + anchor_, anchorByte_, last - at + 1);
            if (!hit)
                return false;
            at = size_t(static_cast<const unsigned char *>(hit) - folded) - anchor_;
            if (matchesFrom(folded, length, at, 0))
                return true;
            ++at;
        }
        return false;
    }
    if (!firstBytes_.empty()) {
        // Every match begins with one of these bytes.
        for (const unsigned char b : firstBytes_) {
            size_t at = 0;
            while (at <= last) {
                const void *hit = std::memchr(folded + at, b, last - at + 1);
                if (!hit)
                    break;
                at = size_t(static_cast<const unsigned char *>(hit) - folded);
                if (matchesFrom(folded, length, at, 0))
                    return true;
                ++at;
            }
        }
        return false;
    }
    for (size_t at = 0; at <= last; ++at) {
        if (matchesFrom(folded, length, at, 0))
            return true;
    }
    return false;
}

bool FoldedPattern::holdsRuns(const std::string &marked) const
{
    return std::all_of(runs_.begin(), runs_.end(),
                       [&](const std::string &run) { return marked.find(run) != std::string::npos; });
}

std::optional<FoldedWordQuery> FoldedPattern::wordQuery(const std::vector<FoldedPattern> &patterns)
{
    // Where a pattern stands against a word: at the text's start or end, at
    // a boundary of the class, or (after the word's beginning) anywhere.
    enum Edge { TextEdge, Boundary, Open };
    // The word boundaries, and the classes of them that may stand before
    // and after a word.
    static const ByteSet boundaries = [] {
        ByteSet set;
        for (size_t b = 0; b < set.size(); ++b)
            set.set(b, isWordBoundary(static_cast<unsigned char>(b)));
        return set;
    }();
    static const ByteSet before = ByteSet(boundaries).reset(')');
    static const ByteSet after = ByteSet(boundaries).reset('(');
    const auto sameStep = [](const Step &a, const Step &b) { return a.bytes == b.bytes && a.alternatives == b.alternatives; };
    const auto takesBoundary = [&](const Step &step) {
        if (step.alternatives.empty())
            return (step.bytes & boundaries).any();
        return std::any_of(step.alternatives.begin(), step.alternatives.end(), [](const std::string &a) {
            return std::any_of(a.begin(), a.end(), [](char b) { return isWordBoundary(static_cast<unsigned char>(b)); });
        });
    };

    std::vector<std::pair<Edge, Edge>> shapes;
    std::vector<Step> middle;
    std::string runWord;
    for (size_t k = 0; k < patterns.size(); ++k) {
        const FoldedPattern &p = patterns[k];
        if (!p.exact_ || p.runs_.size() != 1)
            return std::nullopt;
        size_t from = 0;
        size_t to = p.steps_.size();
        const auto isClass = [&](size_t at, const ByteSet &set) {
            return p.steps_[at].alternatives.empty() && p.steps_[at].bytes == set;
        };
        Edge lead = TextEdge;
        if (!p.anchoredStart_) {
            if (from == to || !isClass(from, before))
                return std::nullopt;
            lead = Boundary;
            ++from;
        }
        Edge trail = Open;
        if (p.anchoredEnd_) {
            trail = TextEdge;
        } else if (to > from && isClass(to - 1, after)) {
            trail = Boundary;
            --to;
        }
        if (from == to || std::any_of(p.steps_.begin() + long(from), p.steps_.begin() + long(to), takesBoundary))
            return std::nullopt;
        // The run is the word between the marks of its two ends.
        std::string run = p.runs_.front();
        if (run.empty() || run.front() != kWordMark)
            return std::nullopt;
        run.erase(0, 1);
        if (trail != Open) {
            if (run.empty() || run.back() != kWordMark)
                return std::nullopt;
            run.pop_back();
        }
        if (run.empty() || run.find(kWordMark) != std::string::npos)
            return std::nullopt;
        if (k == 0) {
            middle.assign(p.steps_.begin() + long(from), p.steps_.begin() + long(to));
            runWord = run;
        } else if (run != runWord || size_t(to - from) != middle.size()
                   || !std::equal(middle.begin(), middle.end(), p.steps_.begin() + long(from), sameStep)) {
            return std::nullopt;
        }
        shapes.emplace_back(lead, trail);
    }
    std::sort(shapes.begin(), shapes.end());
    shapes.erase(std::unique(shapes.begin(), shapes.end()), shapes.end());
    // (Without a destructor, as the tables above: a lookup may read them
    // while the process ends.)
    static constexpr std::pair<Edge, Edge> wholeWord[] = {
        {TextEdge, TextEdge}, {TextEdge, Boundary}, {Boundary, TextEdge}, {Boundary, Boundary}};
    static constexpr std::pair<Edge, Edge> wordStart[] = {{TextEdge, Open}, {Boundary, Open}};
    const bool whole = std::ranges::equal(shapes, wholeWord);
    if (!whole && !std::ranges::equal(shapes, wordStart))
        return std::nullopt;

    FoldedWordQuery out;
    out.whole = whole;
    out.form.exact_ = true;
    out.form.anchoredStart_ = true;
    out.form.anchoredEnd_ = out.whole;
    out.form.steps_ = std::move(middle);
    out.form.prepareMatching();
    for (const Step &step : out.form.steps_) {
        if (!step.alternatives.empty() || step.bytes.count() != 1)
            break;
        int b = 0;
        while (!step.bytes[size_t(b)])
            ++b;
        out.fixedStart += char(b);
    }
    out.fixedOnly = out.fixedStart.size() == out.form.steps_.size();
    out.runWord = std::move(runWord);
    return out;
}
