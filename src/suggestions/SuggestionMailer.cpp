/*
 * Sends one suggestion at a time through two stages: an HTTP exchange fetches the versions file,
 * and the recipient found in it is passed with subject and body to the `mail` command. submit sets
 * busy_; each path ends in exactly one of Sent, Unconfirmed or Failed, and each clears busy_
 * first. serial_ lets abort and giveUp cancel the deferred incomplete-suggestion failure. Every
 * user-facing message comes from failureMessage and failureExplanation, so the form only shows
 * them.
 */
#include "suggestions/SuggestionMailer.h"

#include "platform/net/MakerSite.h"
#include "platform/net/SocketErrorCodes.h"
#include "resources/Locales.h"

#include <QTimer>

SuggestionMailer::SuggestionMailer(SuggestionEdition edition, QObject *parent)
    : QObject(parent), edition_(std::move(edition))
{
    exchange_.setFraming(platform::HttpExchange::Framing::Any);
    connect(&exchange_, &platform::HttpExchange::receiving, this, &SuggestionMailer::searchReply);
    // The whole reply has been searched as it arrived.
    connect(&exchange_, &platform::HttpExchange::replied, this, [this] { fail(Failure::NoRecipient); });
    connect(&exchange_, &platform::HttpExchange::failed, this, &SuggestionMailer::exchangeFailed);
    connect(&mail_, &MailCommand::finished, this, &SuggestionMailer::mailFinished);
}

bool SuggestionMailer::isComplete(const Suggestion &suggestion)
{
    // Corrections always pass; a new entry needs a headword and a translation, keys may be empty,
    // and whitespace counts as text.
    return suggestion.kind != Suggestion::NewEntry
        || (!suggestion.word.isEmpty() && !suggestion.translation.isEmpty());
}

bool SuggestionMailer::submit()
{
    // Only one suggestion at a time; the caller sees false and keeps its state.
    if (busy_)
        return false;
    busy_ = true;
    const quint64 serial = ++serial_;
    if (!isComplete(suggestion_)) {
        // Deferred so Failed arrives after submit has returned true and the form has locked its
        // fields; emitted at once, the form's unlock would run before its lock and leave the
        // fields read-only.
        QTimer::singleShot(0, this, [this, serial] {
            // abort and giveUp bump serial_, so a timer from a cancelled submit does nothing.
            if (serial == serial_)
                fail(Failure::Incomplete);
        });
        return true;
    }
    const platform::SiteAddress site = platform::makerSite();
    exchange_.start(site.host, site.port, suggestionmail::request(suggestion_.kind, edition_, site.host));
    return true;
}

bool SuggestionMailer::submit(const Suggestion &suggestion)
{
    if (busy_)
        return false;
    // Kept for searchReply, which builds the mail later; it is not replaced while busy.
    suggestion_ = suggestion;
    return submit();
}

void SuggestionMailer::abort()
{
    // Unlike giveUp, this ends `mail` as well; neither emits a signal.
    ++serial_;
    busy_ = false;
    exchange_.abort();
    mail_.abort();
}

bool SuggestionMailer::giveUp()
{
    ++serial_;
    busy_ = false;
    exchange_.abort();
    return mail_.giveUp();
}

void SuggestionMailer::exchangeFailed(int code)
{
    // A failure before any connection is NotConnected whatever its code.
    if (!exchange_.hasConnected()) {
        fail(Failure::NotConnected);
        return;
    }
    switch (code) {
    case platform::netcode::kNoReply: fail(Failure::NoAnswer); return;
    case platform::netcode::kTooLarge: fail(Failure::TooLarge); return;
    case platform::netcode::kUnreadable: fail(Failure::Unreadable); return;
    default: fail(Failure::ClosedEarly); return;   // closed or lost
    }
}

// The recipient is taken from the first part of the reply that names it;
// the rest of the reply is not waited for.
void SuggestionMailer::searchReply(const QByteArray &body)
{
    // Each chunk is tried; until one names a valid recipient nothing happens.
    const std::optional<QString> mailbox = suggestionmail::readRecipient(body, edition_);
    if (!mailbox)
        return;
    exchange_.abort();
    mail_.start(suggestionmail::subject(suggestion_, edition_.editionCode), suggestionmail::address(*mailbox),
                suggestionmail::body(suggestion_));
}

void SuggestionMailer::mailFinished(MailCommand::Result result, int code)
{
    switch (result) {
    case MailCommand::Result::Sent:
        // busy_ clears before the emit, so handlers already see the mailer idle.
        busy_ = false;
        emit Sent();
        return;
    case MailCommand::Result::Missing: fail(Failure::MailMissing); return;
    case MailCommand::Result::NoPipe: fail(Failure::MailNoPipe, code); return;
    case MailCommand::Result::Failed: fail(Failure::MailFailed, code); return;
    case MailCommand::Result::EndedBySignal: fail(Failure::MailEndedBySignal, code); return;
    case MailCommand::Result::TimedOut: fail(Failure::MailTimedOut); return;
    case MailCommand::Result::Unread: fail(Failure::MailUnread); return;
    case MailCommand::Result::Unconfirmed:
        // Also ends busy_; the form keeps its window closing refused through handingOver_.
        busy_ = false;
        emit Unconfirmed();
        return;
    }
}

void SuggestionMailer::fail(Failure failure, int code)
{
    // Cleared before the emit so a handler may submit again.
    busy_ = false;
    emit Failed(failure, failureMessage(failure), failureExplanation(failure, code));
}

QString SuggestionMailer::failureMessage(Failure failure)
{
    switch (failure) {
    case Failure::Incomplete: return Locales::kNewEntryWDAlertMessage();
    case Failure::NotConnected: return Locales::kMessageAlertSendEmail();
    default: return Locales::kSuggestionNotSentTEXT();
    }
}

QString SuggestionMailer::failureExplanation(Failure failure, int code)
{
    switch (failure) {
    case Failure::Incomplete: return {};
    case Failure::NotConnected: return Locales::kExplanationAlertSendEmail();
    case Failure::NoAnswer: return Locales::kSuggestionNoAnswerTEXT();
    case Failure::ClosedEarly: return Locales::kSuggestionClosedEarlyTEXT();
    case Failure::TooLarge: return Locales::kSuggestionTooLargeTEXT();
    case Failure::Unreadable: return Locales::kSuggestionUnreadableTEXT();
    case Failure::NoRecipient: return Locales::kSuggestionNoRecipientTEXT();
    case Failure::MailMissing: return Locales::kSuggestionMailMissingTEXT();
    // The code is a system error number shown as its text; for MailFailed and MailEndedBySignal
    // the number itself follows, as in "(2)".
    case Failure::MailNoPipe: return Locales::kSuggestionMailPipeTEXT() + QStringLiteral("(%1)").arg(qt_error_string(code));
    case Failure::MailFailed: return Locales::kSuggestionMailFailedTEXT() + QStringLiteral("(%1)").arg(code);
    case Failure::MailEndedBySignal: return Locales::kSuggestionMailSignalTEXT() + QStringLiteral("(%1)").arg(code);
    case Failure::MailTimedOut: return Locales::kSuggestionMailTimeoutTEXT();
    case Failure::MailUnread: return Locales::kSuggestionMailUnreadTEXT();
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QString SuggestionMailer::unconfirmedMessage()
{
    return Locales::kSuggestionUnconfirmedTEXT();
}

QString SuggestionMailer::unconfirmedExplanation()
{
    return Locales::kSuggestionUnconfirmedTEXT2();
}
