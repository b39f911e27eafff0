// Feeds arbitrary bytes to the reading of the suggestions' recipient. A
// name that is taken is 1 to 64 characters of letters, digits, ".", "_",
// "+" and "-", does not begin with "-", and makes one address.
#include "suggestions/SuggestionMail.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView file(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const SuggestionEdition edition{QStringLiteral("eg902"), QStringLiteral("English-German Dictionary"),
                                    QStringLiteral("902"), QStringLiteral("egdictionary"), QStringLiteral("English")};
    const std::optional<QString> mailbox = suggestionmail::readRecipient(file, edition);
    if (!mailbox)
        return 0;
    if (mailbox->isEmpty() || mailbox->size() > 64 || mailbox->startsWith(QLatin1Char('-')))
        __builtin_trap();
    for (const QChar c : *mailbox) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.'
            || u == '_' || u == '+' || u == '-';
        if (!ok)
            __builtin_trap();
    }
    if (suggestionmail::address(*mailbox).count(QLatin1Char('@')) != 1)
        __builtin_trap();
    return 0;
}
