#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// One match of a regular expression: byte offsets into the UTF-8 text,
// counted from 0, and the matched bytes of the whole expression (group 0)
// and of each group.
struct RegExMatch {
    qsizetype start = 0;
    qsizetype length = 0;
    QList<QByteArray> groups;

    QString subExpression(int index) const
    {
        return index >= 0 && index < groups.size() ? QString::fromUtf8(groups.at(index)) : QString();
    }
};

// The program's one wrapper of PCRE2: a regular expression over UTF-8 text,
// matched by byte offset. Unless asked otherwise it ignores case and treats
// its text as one line: "^" and "$" stand for the ends of the whole text
// only, and "$" does not match before a final line break. The lookup's
// patterns, the search's REGEX and the program's own searches all compile
// through it. A pattern that does not compile matches nothing.
//
// Matching changes nothing in the object, so threads may share one: each
// call takes its thread's match data.
class RegEx {
public:
    struct Options {
        bool caseSensitive = false;
        bool greedy = true;
        bool dotMatchAll = false;
        bool multiline = false; // "^" and "$" at every line too
        bool jit = false;       // compiled to machine code: for many texts
    };

    RegEx(const QString &pattern, Options options);
    explicit RegEx(const QString &pattern);
    RegEx(const char *utf8, size_t length, Options options);
    ~RegEx();
    RegEx(const RegEx &) = delete;
    RegEx &operator=(const RegEx &) = delete;

    bool isValid() const;
    // PCRE2's message and where in the pattern (in bytes) it failed.
    QString errorString() const { return error_; }
    qsizetype errorOffset() const { return errorOffset_; }

    // The first match at or after the byte offset; none when there is no
    // match, the offset lies outside the text or the text is not UTF-8.
    std::optional<RegExMatch> search(const QByteArray &utf8, qsizetype byteOffset) const;

    // 1 when the expression matches somewhere in the text, 0 when not (a
    // text that is not valid UTF-8 matches nothing), -1 when it did not
    // compile or PCRE2 failed (*error then says why).
    int matches(const char *utf8, size_t length, QString *error = nullptr) const;

    // One match for forEachMatch: byte offsets and the highest capturing
    // group that took part (0 for none).
    struct Span {
        qsizetype start = 0;
        qsizetype end = 0;
        int group = 0;
    };
    // Calls found for every match from byte offset start on, left to right,
    // each search starting where the previous match ended; after an empty
    // match, one character further on. The text must be valid UTF-8 and
    // start must be the offset of a character's first byte: neither is
    // checked (PCRE2's check reads the text byte by byte, which costs
    // more than matching a long text).
    void forEachMatch(const QByteArray &utf8, qsizetype start, const std::function<void(const Span &)> &found) const;

private:
    void compile(const char *utf8, size_t length, Options options);

    struct Code;
    QString error_;
    qsizetype errorOffset_ = 0;
    std::unique_ptr<Code> code_;
};

// Empties the list and fills it with every match from the byte offset on,
// left to right; each search resumes just after the previous match. After
// an empty match the search moves on by one character, so an expression
// that matches the empty text still ends.
void findAllMatches(const RegEx &expression, const QByteArray &utf8, qsizetype startOffset,
                    QList<RegExMatch> &matches);

} // namespace platform
