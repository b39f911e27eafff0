// Checks FoldedPattern against REGEX itself (platform::RegEx) on a pattern and
// a text made from the input:
// - for an exact pattern and a plain text (valid UTF-8, every character
//   keepsTextExact), the exact form matches the folding ("ß" kept) exactly
//   when REGEX matches the text;
// - for any pattern that read() accepts and any text that REGEX matches,
//   the marked folding holds every literal run.
//
// Input: byte 0 = pattern length (low 6 bits) and whether the pattern is
// taken as raw bytes (bit 6) or decoded from tokens; byte 1 = flags ("^",
// "$", raw text); then the pattern bytes, then the text bytes. Tokens lean
// toward what the lookups build, so that the exact forms are reached.
//
// Run: build-fuzz/bin/fuzz_pattern -max_total_time=600 -jobs=1 CORPUS_DIR
// (seeds in tests/fuzz/pattern/corpus, among them the inputs that showed
// faults of the exact forms once: classes with ranges, kana sound marks,
// groups of letters that fold to nothing).
#include "platform/core/RegEx.h"
#include "platform/engine/FoldedPattern.h"
#include "platform/engine/SqliteExtensions.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char *const kPatternTokens[] = {
    // plain letters and digits
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "k", "l", "m", "n", "o", "r", "s", "t", "u", "y", "z",
    "A", "E", "I", "K", "O", "S", "U", "Y", "Z", "0", "1", "9",
    // accented letters, sharp s and the tricky cases
    "é", "É", "è", "ä", "Ä", "ö", "Ö", "ü", "Ü", "ñ", "Ñ", "ç", "Ç", "ÿ", "Ÿ", "å", "ã", "ê", "í", "ú",
    "ß", "ẞ", "ſ", "\u212A", "ı", "İ", "ø", "Ø", "æ", "œ", "µ", "Σ", "ς", "σ", "я", "Я",
    "か", "が", "カ", "日", "本", "\u3099", "\u30FC", "\u2126", "\u03C9", "\uFB06", "\u0390", "\u1FD3",
    // escaped punctuation and plain punctuation
    "\\.", "\\'", "\\(", "\\)", "\\?", "\\-", "\\,", "\\;", "\\/", "\\!", "\\*", "\\[", "\\$", "\\^", "\\|",
    "\\\\", " ", "'", "-", ",", ";", "!", "/", ":", "&",
    // the lookups' groups
    "(a|á|à|â|ä|ã|å)", "(A|Á|À|Â|Ä|Ã|Å)", "(e|é|è|ê|ë)", "(E|É|È|Ê|Ë)", "(i|í|ì|î|ï)", "(o|ó|ò|ô|ö|õ)",
    "(u|ú|ù|û|ü)", "(n|ñ)", "(c|ç)", "(y|ÿ)", "(ss|ß)", "(ß|ss)", "(s|ſ)", "(k|K)", "(i|ı)", "(i|İ)",
    "(a|b)", "(ab|a)", "(a|)", "(o|ø)", "(ä|ae)", "(ss|ẞ)", "(e|é",
    // classes
    "[ (?.,;]", "[ )?.,;]", "[ ]", "[.,]", "[a]", "[aé]", "[^a]", "[ß]", "[sS]", "[",
    // everything else
    ".", "^", "$", "*", "+", "?", "|", "{2}", "(?i)", "\\w", "\\b", "\\x{e9}", "\t", "\n", "\u0301",
};

const char *const kTextTokens[] = {
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "k", "l", "m", "n", "o", "r", "s", "t", "u", "y", "z",
    "A", "E", "I", "K", "O", "S", "U", "Y", "Z", "0", "1", "9",
    "é", "É", "è", "ä", "Ä", "ö", "Ö", "ü", "Ü", "ñ", "Ñ", "ç", "Ç", "ÿ", "Ÿ", "å", "Å", "ã", "ê", "í",
    "ú", "à", "â", "ë", "ï", "ô", "õ", "û", "ù", "ì", "î", "ó", "ò", "á",
    "ß", "ẞ", "ſ", "\u212A", "ı", "İ", "ø", "Ø", "æ", "Æ", "œ", "µ", "Σ", "ς", "σ", "Ω", "ω",
    "я", "Я", "ж", "Ж", "ё", "Ё", "か", "が", "カ", "日", "本", "ǅ", "ǆ", "Ǆ",
    " ", ".", ",", ";", "(", ")", "?", "'", "-", "!", "/", ":", "\\", "$", "^", "|", "*",
    "\t", "\n", "\r", "\u0301", "\u0308", "\u037E", "…", "\uFB01", "\uFB00", "\u00A0", "\u2019",
    "\u1E9E", "\u0130", "\u03C2", "\u1FB3", "\u0345", "\U0001D400", "\U00010400", "\U00010428",
    "\u3099", "\u309A", "\u309B", "\u30FC", "\u3005", "\u4E00", "\uFF76", "\u3000", "\u2126", "\u00B5", "\u03BC",
    "\u0149", "\u01F0", "\u1E96", "\uFB05", "\uFB06", "\u0390", "\u1FD3",
};

constexpr size_t kPatternTokenCount = sizeof(kPatternTokens) / sizeof(kPatternTokens[0]);
constexpr size_t kTextTokenCount = sizeof(kTextTokens) / sizeof(kTextTokens[0]);

std::string escaped(const std::string &s)
{
    std::string out;
    char buffer[8];
    for (const unsigned char c : s) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        }
    }
    return out;
}

// Decodes strict UTF-8 into code points; false when the bytes are not valid.
bool decodeUtf8(const std::string &s, std::u32string &out)
{
    out.clear();
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        char32_t c = 0;
        size_t n = 0;
        char32_t min = 0;
        if (b < 0x80) {
            c = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            c = b & 0x1F;
            n = 1;
            min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            c = b & 0x0F;
            n = 2;
            min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            c = b & 0x07;
            n = 3;
            min = 0x10000;
        } else {
            return false;
        }
        for (size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size())
                return false;
            const unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (t & 0x3F);
        }
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        out.push_back(c);
        i += n + 1;
    }
    return true;
}

std::string marked(const std::string &text)
{
    std::string folded;
    engine::foldForIndex(text.data(), int(text.size()), folded, engine::SharpS::AsSs);
    std::string out(1, FoldedPattern::kWordMark);
    for (const char b : folded)
        out += FoldedPattern::isWordBoundary(static_cast<unsigned char>(b)) ? FoldedPattern::kWordMark : b;
    out += FoldedPattern::kWordMark;
    return out;
}

// The way the search index marks a text: from the folding with "ß" kept,
// each "ß" then written as "ss".
std::string markedAsIndex(const std::string &text)
{
    std::string folded;
    engine::foldForIndex(text.data(), int(text.size()), folded, engine::SharpS::Kept);
    std::string out(1, FoldedPattern::kWordMark);
    for (size_t k = 0; k < folded.size(); ++k) {
        if (folded[k] == '\xC3' && k + 1 < folded.size() && folded[k + 1] == '\x9F') {
            out += "ss";
            ++k;
        } else {
            out += FoldedPattern::isWordBoundary(static_cast<unsigned char>(folded[k])) ? FoldedPattern::kWordMark
                                                                                         : folded[k];
        }
    }
    out += FoldedPattern::kWordMark;
    return out;
}

[[noreturn]] void fail(const char *claim, const std::string &pattern, const std::string &text,
                       const std::string &detail)
{
    std::fprintf(stderr, "\n*** %s\n    pattern: \"%s\"\n    text:    \"%s\"\n    %s\n", claim,
                 escaped(pattern).c_str(), escaped(text).c_str(), detail.c_str());
    std::fflush(stderr);
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FoldedPattern::prepareTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t patternLength = data[0] & 0x3F;
    const bool rawPattern = (data[0] & 0x40) != 0;
    const uint8_t flags = data[1];
    if (size < 2 + patternLength)
        return 0;
    const uint8_t *patternBytes = data + 2;
    const uint8_t *textBytes = data + 2 + patternLength;
    const size_t textLength = size - 2 - patternLength;

    std::string pattern;
    if (rawPattern) {
        pattern.assign(reinterpret_cast<const char *>(patternBytes), patternLength);
    } else {
        if (flags & 0x01)
            pattern += '^';
        for (size_t k = 0; k < patternLength; ++k)
            pattern += kPatternTokens[patternBytes[k] % kPatternTokenCount];
        if (flags & 0x02)
            pattern += '$';
    }

    std::string text;
    if (flags & 0x04) {
        text.assign(reinterpret_cast<const char *>(textBytes), textLength);
    } else {
        for (size_t k = 0; k < textLength; ++k)
            text += kTextTokens[textBytes[k] % kTextTokenCount];
    }

    const QString qpattern = QString::fromUtf8(pattern.data(), qsizetype(pattern.size()));
    const std::optional<FoldedPattern> reading = FoldedPattern::read(qpattern);
    if (!reading)
        return 0;
    const platform::RegEx regex(qpattern);
    const int matched = regex.matches(text.data(), text.size());
    if (matched < 0)
        return 0;

    std::u32string characters;
    const bool valid = decodeUtf8(text, characters);
    if (matched == 1 && !valid)
        fail("REGEX matched a text that is not valid UTF-8", pattern, text, "");

    // Claim 2: the runs are a necessary condition.
    if (matched == 1) {
        const std::string m = marked(text);
        if (!reading->holdsRuns(m)) {
            std::string runs;
            for (const std::string &run : reading->runs())
                runs += " \"" + escaped(run) + "\"";
            fail("holdsRuns: REGEX matches but the marked folding lacks a run", pattern, text,
                 "marked: \"" + escaped(m) + "\"  runs:" + runs);
        }
        const std::string mi = markedAsIndex(text);
        if (!reading->holdsRuns(mi))
            fail("holdsRuns (index's marking): REGEX matches but a run is missing", pattern, text,
                 "marked: \"" + escaped(mi) + "\"");
    }

    // Claim 1: the exact form decides plain texts.
    if (reading->isExact() && valid) {
        bool plain = true;
        for (const char32_t c : characters)
            plain = plain && FoldedPattern::keepsTextExact(c);
        if (plain) {
            std::string folded;
            engine::foldForIndex(text.data(), int(text.size()), folded, engine::SharpS::Kept);
            const bool exact =
                reading->matchesExactly(reinterpret_cast<const unsigned char *>(folded.data()), folded.size());
            if (exact != (matched == 1))
                fail(matched == 1 ? "matchesExactly: REGEX matches, the exact form does not"
                                  : "matchesExactly: the exact form matches, REGEX does not",
                     pattern, text, "folded: \"" + escaped(folded) + "\"");
        }
    }
    return 0;
}
