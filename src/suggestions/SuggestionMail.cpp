/*
 * Builds the pieces of a suggestion mail: the HTTP request for the versions file, the checked
 * recipient mailbox read from its reply, the address, the subject and the body. The functions hold
 * no state. The mailer uses them in order: request first, readRecipient on the reply, then
 * address, subject and body to start `mail`.
 */
#include "suggestions/SuggestionMail.h"

#include "platform/net/HttpExchange.h"
#include "platform/net/MakerSite.h"
#include "resources/AppTypeConst.h"
#include "resources/Locales.h"
#include "suggestions/EntryForm.h"
#include "updatecheck/VersionsFile.h"

#include <QStringList>

SuggestionEdition SuggestionEdition::of(const AppTypeConst &constants)
{
    // Brace order follows the struct's fields: edition code, name, version, tag, interface
    // language.
    return {EntryForm::editionCode(&constants), constants.ApplicationName, constants.version,
            constants.versionCheckingTag, Locales::kLangCurrent()};
}

namespace suggestionmail {

namespace {

constexpr qsizetype kMailboxMaxLength = 64;

// The lines of a field's text: its line breaks may be CR, LF or CR LF.
QStringList linesOf(const QString &text)
{
    // CR LF must be replaced before a lone CR, or "\r\n" would become "\n\n" and add an empty
    // line; "a\r\nb\rc" gives a, b, c, and a trailing break gives a final empty string.
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return unified.split(QLatin1Char('\n'));
}

// Headword, translation on one line (its lines joined by "; ") and keys,
// separated by TABs.
QString tabSeparated(const QString &word, const QString &translation, const QString &keys)
{
    // Word "cat", translation "gatto\r\nmicio", empty keys give "cat\tgatto; micio\t": the last
    // TAB stays, so there are always three columns.
    return word + QLatin1Char('\t') + linesOf(translation).join(QStringLiteral("; ")) + QLatin1Char('\t')
        + keys;
}

QString yesNo(const QString &name, bool changed)
{
    return name + (changed ? QStringLiteral(": yes") : QStringLiteral(": no"));
}

} // namespace

QByteArray request(Suggestion::Kind kind, const SuggestionEdition &edition, const QString &host)
{
    // Only new entries of editions whose code begins "je" name "Japanese"; corrections and other
    // editions use the interface language.
    const bool japaneseNewEntry =
        kind == Suggestion::NewEntry && edition.editionCode.startsWith(QLatin1String("je"));
    const QString language = japaneseNewEntry ? QStringLiteral("Japanese") : edition.interfaceLanguage;
    return platform::httpGetRequest(QString::fromLatin1(platform::kVersionsFilePath), host,
                                    platform::makerUserAgent(edition.applicationName, edition.version, language));
}

bool isAcceptableMailbox(QByteArrayView name)
{
    // `mail` would take a leading "-" for an option and a leading "+" for a
    // folder to write the message into.
    if (name.isEmpty() || name.size() > kMailboxMaxLength || name.startsWith('-') || name.startsWith('+'))
        return false;
    // Byte by byte against ASCII ranges, so any non-ASCII byte fails; "a.b-c" passes, "a@b" does
    // not.
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '.' || c == '_' || c == '+' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

std::optional<QString> readRecipient(QByteArrayView versionsFile, const SuggestionEdition &edition)
{
    const std::optional<QByteArrayView> section =
        versionsfile::languageSection(versionsFile, edition.versionCheckingTag, edition.interfaceLanguage);
    if (!section)
        return std::nullopt;
    const std::optional<QByteArray> mailbox = versionsfile::item(*section, "senditem");
    if (!mailbox || !isAcceptableMailbox(*mailbox))
        return std::nullopt;
    // The check leaves only ASCII bytes, which Latin-1 decoding keeps unchanged.
    return QString::fromLatin1(*mailbox);
}

QString address(const QString &mailbox)
{
    return mailbox + QLatin1Char('@') + QString::fromLatin1(platform::kMakerMailDomain);
}

QString subject(const Suggestion &suggestion, const QString &editionCode)
{
    QString book = suggestion.book;
    book.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // CR and LF each become a blank, so CR LF gives two; blanks at the start stay, only trailing
    // ones are chopped: "Book\r\n " becomes "Book".
    book.replace(QLatin1Char('\n'), QLatin1Char(' '));
    while (book.endsWith(QLatin1Char(' ')))
        book.chop(1);
    const QString lead = suggestion.kind == Suggestion::NewEntry ? QStringLiteral("Entry Suggestion for ")
                                                                 : QStringLiteral("Entry Modify for ");
    // "eg902" gives "EG"; a code shorter than two characters gives what there is.
    return lead + editionCode.left(2).toUpper() + QStringLiteral(" - ") + book;
}

QString body(const Suggestion &s)
{
    QStringList lines;
    lines << QStringLiteral("---------- ENTRY APPEAREANCE: ------------") << QString();
    if (s.kind == Suggestion::NewEntry) {
        // The translation is spread one line per list entry, followed by a blank line.
        lines << s.word << linesOf(s.translation) << QString();
        lines << QStringLiteral("Keys: ") + s.keys << QString();
        lines << QStringLiteral("---------- TAB-SEPARATED ENTRY: ----------") << QString();
        lines << tabSeparated(s.word, s.translation, s.keys);
    } else {
        lines << QStringLiteral("OLD:") << s.oldWord << linesOf(s.oldTranslation)
              << QStringLiteral("Keys: ") + s.oldKeys << QString();
        lines << QStringLiteral("NEW:") << s.word << linesOf(s.translation)
              << QStringLiteral("Keys: ") + s.keys << QString();
        lines << QStringLiteral("---------------- MODIFIES: ----------------") << QString();
        // Exact string comparisons, so a translation that differs only in its line breaks (CR LF
        // against LF) counts as changed.
        lines << yesNo(QStringLiteral("Word"), s.oldWord != s.word)
              << yesNo(QStringLiteral("Translation"), s.oldTranslation != s.translation)
              << yesNo(QStringLiteral("Keys"), s.oldKeys != s.keys) << QString();
        lines << QStringLiteral("---------- TAB-SEPARATED ENTRY: ----------") << QString();
        lines << QStringLiteral("OLD:") << tabSeparated(s.oldWord, s.oldTranslation, s.oldKeys) << QString();
        lines << QStringLiteral("NEW:") << tabSeparated(s.word, s.translation, s.keys);
    }
    // The added LF ends the last line too.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace suggestionmail
