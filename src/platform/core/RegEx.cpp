/*
 * Compiles a pattern with PCRE2 in UTF mode once and then matches it without changing the object:
 * every match call takes the calling thread's match data from threadMatchData. compile turns
 * Options into PCRE2 flags and records how many offset pairs a match fills; search, matches and
 * forEachMatch fetch the match data again on each call, and findAllMatches loops over search. A
 * pattern that fails to compile keeps a null code, and the match calls then give no match or -1.
 */
#include "platform/core/RegEx.h"

// Must come before pcre2.h: it picks the 8-bit functions, which take the UTF-8 bytes as they are.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace platform {

struct RegEx::Code {
    pcre2_code *code = nullptr;
    // The pairs of offsets a match fills: the whole match and each group.
    uint32_t pairs = 1;
    ~Code() { pcre2_code_free(code); }
};

namespace {

// The match data of the calling thread, with room for the pairs of the
// expression; nullptr when out of memory. Each thread keeps one, grown to
// the largest expression it has matched, so that matching allocates
// nothing and a shared expression is never written. A call reads its
// results before it calls out, and takes the data again after: whatever
// it calls may match on the same thread.
pcre2_match_data *threadMatchData(uint32_t pairs)
{
    struct Data {
        pcre2_match_data *data = nullptr;
        ~Data() { pcre2_match_data_free(data); }
    };
    thread_local Data held;
    // The data is replaced only when too small, so it only grows: data made for 3 pairs serves a
    // later expression that needs 2.
    if (!held.data || pcre2_get_ovector_count(held.data) < pairs) {
        pcre2_match_data_free(held.data);
        // When creation fails the null is stored and returned, and the next call tries again.
        held.data = pcre2_match_data_create(pairs, nullptr);
    }
    return held.data;
}

QString pcreMessage(int errorCode)
{
    PCRE2_UCHAR buffer[256];
    // A negative result (an unknown code, or a message too long for the buffer) gives the number
    // instead.
    if (pcre2_get_error_message(errorCode, buffer, sizeof buffer) < 0)
        return QStringLiteral("error %1").arg(errorCode);
    return QString::fromUtf8(reinterpret_cast<const char *>(buffer));
}

} // namespace

RegEx::RegEx(const QString &pattern) : RegEx(pattern, Options{}) {}

RegEx::RegEx(const QString &pattern, Options options) : code_(std::make_unique<Code>())
{
    const QByteArray bytes = pattern.toUtf8();
    compile(bytes.constData(), size_t(bytes.size()), options);
}

RegEx::RegEx(const char *utf8, size_t length, Options options) : code_(std::make_unique<Code>())
{
    compile(utf8, length, options);
}

void RegEx::compile(const char *utf8, size_t length, Options options)
{
    uint32_t flags = PCRE2_UTF;
    if (!options.caseSensitive)
        flags |= PCRE2_CASELESS;
    if (!options.greedy)
        flags |= PCRE2_UNGREEDY;
    if (options.dotMatchAll)
        flags |= PCRE2_DOTALL;
    // Without multiline, PCRE2_DOLLAR_ENDONLY keeps "$" from matching before a final line break.
    flags |= options.multiline ? PCRE2_MULTILINE : PCRE2_DOLLAR_ENDONLY;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    code_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8), PCRE2_SIZE(length), flags, &errorCode,
                                &errorOffset, nullptr);
    // The code stays null, so isValid() is false and error_ and errorOffset_ say why.
    if (!code_->code) {
        error_ = pcreMessage(errorCode);
        errorOffset_ = qsizetype(errorOffset);
        return;
    }
    // JIT where the platform has it; the interpreter otherwise.
    if (options.jit)
        pcre2_jit_compile(code_->code, PCRE2_JIT_COMPLETE);
    uint32_t groups = 0;
    pcre2_pattern_info(code_->code, PCRE2_INFO_CAPTURECOUNT, &groups);
    // One pair for the whole match and one per group: "(a)(b)?" has 2 groups, so 3 pairs.
    code_->pairs = groups + 1;
}

RegEx::~RegEx() = default;

bool RegEx::isValid() const
{
    return code_->code != nullptr;
}

std::optional<RegExMatch> RegEx::search(const QByteArray &utf8, qsizetype byteOffset) const
{
    // An offset equal to the size is allowed, so a pattern matching the empty text can match at
    // the very end.
    if (!isValid() || byteOffset < 0 || byteOffset > utf8.size())
        return std::nullopt;
    pcre2_match_data *data = threadMatchData(code_->pairs);
    if (!data)
        return std::nullopt;
    const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(utf8.constData()),
                               PCRE2_SIZE(utf8.size()), PCRE2_SIZE(byteOffset), 0, data, nullptr);
    // No match, invalid UTF-8 and any other PCRE2 failure all give none here.
    if (rc <= 0)
        return std::nullopt;
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(data);
    RegExMatch match;
    match.start = qsizetype(ovector[0]);
    match.length = qsizetype(ovector[1] - ovector[0]);
    // rc is one more than the highest group that took part, so later groups are not appended; an
    // unset group before it becomes empty. "(a)|(b)" on "b": rc 3, groups "b", "", "b".
    for (int i = 0; i < rc; ++i) {
        if (ovector[2 * i] == PCRE2_UNSET)
            match.groups.append(QByteArray());
        else
            match.groups.append(utf8.mid(qsizetype(ovector[2 * i]), qsizetype(ovector[2 * i + 1] - ovector[2 * i])));
    }
    return match;
}

int RegEx::matches(const char *utf8, size_t length, QString *error) const
{
    if (!isValid()) {
        if (error)
            *error = error_;
        return -1;
    }
    pcre2_match_data *data = threadMatchData(code_->pairs);
    if (!data) {
        if (error)
            *error = QStringLiteral("out of memory");
        return -1;
    }
    const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(utf8), PCRE2_SIZE(length), 0, 0, data,
                               nullptr);
    if (rc >= 0)
        return 1;
    // The UTF-8 error codes lie between ERR21 and ERR1, so a text that is not UTF-8 counts as no
    // match, not as a failure.
    if (rc == PCRE2_ERROR_NOMATCH || (rc <= PCRE2_ERROR_UTF8_ERR1 && rc >= PCRE2_ERROR_UTF8_ERR21))
        return 0;
    if (error)
        *error = pcreMessage(rc);
    return -1;
}

void RegEx::forEachMatch(const QByteArray &utf8, qsizetype start, const std::function<void(const Span &)> &found) const
{
    if (!isValid())
        return;
    const auto *text = reinterpret_cast<PCRE2_SPTR>(utf8.constData());
    const auto length = PCRE2_SIZE(utf8.size());
    PCRE2_SIZE offset = PCRE2_SIZE(start < 0 ? 0 : start);
    // Equal to length is still searched, for an empty match at the end of the text.
    while (offset <= length) {
        // Taken again on every turn: found may match on this thread and replace the data.
        pcre2_match_data *data = threadMatchData(code_->pairs);
        if (!data)
            return;
        const int rc = pcre2_match(code_->code, text, length, offset, PCRE2_NO_UTF_CHECK, data, nullptr);
        if (rc <= 0)
            return;
        const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(data);
        // "(a)|(b)" matching "b" gives rc 3, so group 2.
        const Span span{qsizetype(ovector[0]), qsizetype(ovector[1]), rc - 1};
        found(span);
        if (span.end > span.start) {
            offset = PCRE2_SIZE(span.end);
        } else {
            // An empty match: go on after the next character.
            offset = PCRE2_SIZE(span.end) + 1;
            // Continuation bytes (10xxxxxx) are skipped so the next search starts on a character's
            // first byte: an empty match at 0 before a two-byte "é" resumes at 2.
            while (offset < length && (text[offset] & 0xC0) == 0x80)
                ++offset;
        }
    }
}

void findAllMatches(const RegEx &expression, const QByteArray &utf8, qsizetype startOffset,
                    QList<RegExMatch> &matches)
{
    matches.clear();
    qsizetype p = startOffset;
    // After an empty match at the end p passes the size and the loop ends; a negative startOffset
    // makes search return none at once.
    while (p <= utf8.size()) {
        std::optional<RegExMatch> match = expression.search(utf8, p);
        if (!match)
            break;
        p = match->start + match->length;
        if (match->length == 0) {
            // Step over one whole UTF-8 character.
            ++p;
            while (p < utf8.size() && (uchar(utf8.at(p)) & 0xC0) == 0x80)
                ++p;
        }
        matches.append(std::move(*match));
    }
}

} // namespace platform
