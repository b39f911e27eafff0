#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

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

// A regular expression (PCRE2) searched in UTF-8 text by byte offset.
class RegEx {
public:
    struct Options {
        bool caseSensitive = false;
        bool greedy = true;
        bool dotMatchAll = false;
        bool multiline = false;
    };

    RegEx(const QString &pattern, Options options);
    explicit RegEx(const QString &pattern);
    ~RegEx();
    RegEx(const RegEx &) = delete;
    RegEx &operator=(const RegEx &) = delete;

    bool isValid() const;
    QString errorString() const { return error_; }
    QString pattern() const { return pattern_; }

    // The first match at or after the byte offset; none when there is no
    // match, the offset lies outside the text or the text is not UTF-8.
    std::optional<RegExMatch> search(const QByteArray &utf8, qsizetype byteOffset) const;

private:
    struct Code;
    QString pattern_;
    QString error_;
    std::unique_ptr<Code> code_;
};

// Empties the list and fills it with every match from the byte offset on,
// left to right; each search resumes just after the previous match. After
// an empty match the search moves on by one character, so an expression
// that matches the empty text still ends.
void findAllMatches(const RegEx &expression, const QByteArray &utf8, qsizetype startOffset,
                    QList<RegExMatch> &matches);

} // namespace platform
