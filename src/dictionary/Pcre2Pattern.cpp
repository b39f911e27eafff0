/*
 * Wraps 8-bit PCRE2 for UTF-8 text. The constructor compiles the pattern once, tries JIT
 * compilation and allocates one match-data block sized from the pattern. forEachMatch reuses that
 * block for each pcre2_match call as it walks the subject.
 */
#include "dictionary/Pcre2Pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

Pcre2Pattern::Pcre2Pattern(const QByteArray &pattern)
{
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.constData()), PCRE2_SIZE(pattern.size()),
                          PCRE2_UTF | PCRE2_CASELESS, &error, &errorOffset, nullptr);
    if (code_) {
        // A JIT failure is not checked; pcre2_match then runs the interpreter.
        pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);
        matchData_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    }
}

Pcre2Pattern::~Pcre2Pattern()
{
    // Both PCRE2 free functions return at once on a null argument, which covers a pattern that
    // failed to compile.
    pcre2_match_data_free(matchData_);
    pcre2_code_free(code_);
}

void Pcre2Pattern::forEachMatch(const QByteArray &subject, qsizetype start,
                                const std::function<void(const Match &)> &found) const
{
    if (!code_ || !matchData_)
        return;
    const auto *text = reinterpret_cast<PCRE2_SPTR>(subject.constData());
    const auto length = PCRE2_SIZE(subject.size());
    PCRE2_SIZE offset = PCRE2_SIZE(start < 0 ? 0 : start);
    bool first = true;
    while (offset <= length) {
        // The subject's UTF-8 is checked only on the first call; later calls reuse the same
        // subject and skip the check.
        const int rc = pcre2_match(code_, text, length, offset, first ? 0 : PCRE2_NO_UTF_CHECK,
                                   matchData_, nullptr);
        first = false;
        if (rc <= 0)
            return;
        const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(matchData_);
        Match m;
        m.start = qsizetype(ovector[0]);
        m.end = qsizetype(ovector[1]);
        // rc is one more than the highest group set, so rc 1 gives group 0.
        m.group = rc - 1;
        found(m);
        if (ovector[1] > ovector[0]) {
            offset = ovector[1];
        } else {
            // An empty match: go on after the next character.
            offset = ovector[1] + 1;
            // Skips continuation bytes so the next search starts on a character; an empty match at
            // 5 before a two-byte character at 5 restarts at 7.
            while (offset < length && (text[offset] & 0xC0) == 0x80)
                ++offset;
        }
    }
}
