#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

class AppTypeConst;

// What a suggestion window hands to the mailer: a new entry, or the
// correction of an entry that was found.
struct Suggestion {
    enum Kind { NewEntry, Correction };

    Kind kind = NewEntry;
    QString book;        // the book's name, for the subject
    QString word;        // the new or corrected entry: headword,
    QString translation; // translation (lines separated by CR, LF or CR LF)
    QString keys;        // and extra search keys
    QString oldWord;     // the entry as it was found (corrections only)
    QString oldTranslation;
    QString oldKeys;
};

// What the mailer needs to know of the edition and the interface.
struct SuggestionEdition {
    QString editionCode;        // "eg902"
    QString applicationName;    // AppTypeConst::ApplicationName
    QString version;            // AppTypeConst::version
    QString versionCheckingTag; // AppTypeConst::versionCheckingTag
    QString interfaceLanguage;  // Locales::kLangCurrent()

    // The values of the running program: its edition constants and the
    // interface language of the text table.
    static SuggestionEdition of(const AppTypeConst &constants);
};

// The parts of a suggestion mail and of the request that finds its
// recipient.
namespace suggestionmail {

// The request for the versions file. The User-Agent names the interface
// language in parentheses; the Japanese-English edition's new-entry window
// names "Japanese" instead.
QByteArray request(Suggestion::Kind kind, const SuggestionEdition &edition, const QString &host);

// The mailbox name (before the at sign) of the recipient, from the item
// "senditem" of the edition's section for the interface language. The
// reply comes from the network unauthenticated, so only a name of 1 to 64
// letters, digits, ".", "_", "+" and "-" that does not begin with "-" or
// "+" is taken; none for anything else.
std::optional<QString> readRecipient(QByteArrayView versionsFile, const SuggestionEdition &edition);
bool isAcceptableMailbox(QByteArrayView name);

// The recipient's address: the mailbox name at the maker's mail domain.
QString address(const QString &mailbox);

// "Entry Suggestion for EG - <book>" or "Entry Modify for EG - <book>";
// line breaks in the book's name become blanks, and blanks at the end go.
QString subject(const Suggestion &suggestion, const QString &editionCode);

// The mail's body, every line ended by LF.
QString body(const Suggestion &suggestion);

} // namespace suggestionmail
