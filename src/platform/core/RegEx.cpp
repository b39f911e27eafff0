#include "platform/core/RegEx.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace platform {

struct RegEx::Code {
    pcre2_code *code = nullptr;
    ~Code() { pcre2_code_free(code); }
};

RegEx::RegEx(const QString &pattern) : RegEx(pattern, Options{}) {}

RegEx::RegEx(const QString &pattern, Options options)
    : pattern_(pattern), code_(std::make_unique<Code>())
{
    uint32_t flags = PCRE2_UTF;
    if (!options.caseSensitive) flags |= PCRE2_CASELESS;
    if (!options.greedy) flags |= PCRE2_UNGREEDY;
    if (options.dotMatchAll) flags |= PCRE2_DOTALL;
    if (options.multiline) flags |= PCRE2_MULTILINE;
    const QByteArray bytes = pattern.toUtf8();
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    code_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(bytes.constData()), PCRE2_SIZE(bytes.size()),
                                flags, &errorCode, &errorOffset, nullptr);
    if (!code_->code) {
        PCRE2_UCHAR buffer[256];
        pcre2_get_error_message(errorCode, buffer, sizeof buffer);
        error_ = QString::fromUtf8(reinterpret_cast<const char *>(buffer))
            + QStringLiteral(" (at %1)").arg(errorOffset);
    }
}

RegEx::~RegEx() = default;

bool RegEx::isValid() const
{
    return code_->code != nullptr;
}

std::optional<RegExMatch> RegEx::search(const QByteArray &utf8, qsizetype byteOffset) const
{
    if (!isValid() || byteOffset < 0 || byteOffset > utf8.size())
        return std::nullopt;
    pcre2_match_data *data = pcre2_match_data_create_from_pattern(code_->code, nullptr);
    const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(utf8.constData()),
                               PCRE2_SIZE(utf8.size()), PCRE2_SIZE(byteOffset), 0, data, nullptr);
    std::optional<RegExMatch> result;
    if (rc > 0) {
        const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(data);
        RegExMatch match;
        match.start = qsizetype(ovector[0]);
        match.length = qsizetype(ovector[1] - ovector[0]);
        for (int i = 0; i < rc; ++i) {
            if (ovector[2 * i] == PCRE2_UNSET)
                match.groups.append(QByteArray());
            else
                match.groups.append(utf8.mid(qsizetype(ovector[2 * i]),
                                             qsizetype(ovector[2 * i + 1] - ovector[2 * i])));
        }
        result = std::move(match);
    }
    pcre2_match_data_free(data);
    return result;
}

void findAllMatches(const RegEx &expression, const QByteArray &utf8, qsizetype startOffset,
                    QList<RegExMatch> &matches)
{
    matches.clear();
    qsizetype p = startOffset;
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
