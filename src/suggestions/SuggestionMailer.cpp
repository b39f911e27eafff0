#include "suggestions/SuggestionMailer.h"

#include "platform/net/MakerSite.h"
#include "resources/Locales.h"

#include <QTimer>

SuggestionMailer::SuggestionMailer(SuggestionEdition edition, QObject *parent)
    : QObject(parent), edition_(std::move(edition))
{
    connect(&exchange_, &platform::HttpExchange::replied, this, &SuggestionMailer::replied);
    connect(&exchange_, &platform::HttpExchange::failed, this, &SuggestionMailer::exchangeFailed);
    connect(&mail_, &MailCommand::finished, this, &SuggestionMailer::mailFinished);
}

bool SuggestionMailer::isComplete(const Suggestion &suggestion)
{
    return suggestion.kind != Suggestion::NewEntry
        || (!suggestion.word.isEmpty() && !suggestion.translation.isEmpty());
}

bool SuggestionMailer::submit()
{
    if (busy_)
        return false;
    busy_ = true;
    const quint64 serial = ++serial_;
    if (!isComplete(suggestion_)) {
        QTimer::singleShot(0, this, [this, serial] {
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
    suggestion_ = suggestion;
    return submit();
}

void SuggestionMailer::abort()
{
    ++serial_;
    busy_ = false;
    exchange_.abort();
    mail_.abort();
}

void SuggestionMailer::exchangeFailed()
{
    fail(exchange_.hasConnected() ? Failure::NoAnswer : Failure::NotConnected);
}

void SuggestionMailer::replied(const QByteArray &body)
{
    const std::optional<QString> mailbox = suggestionmail::readRecipient(body, edition_);
    if (!mailbox) {
        fail(Failure::NoRecipient);
        return;
    }
    mail_.start(suggestionmail::subject(suggestion_, edition_.editionCode), suggestionmail::address(*mailbox),
                suggestionmail::body(suggestion_));
}

void SuggestionMailer::mailFinished(MailCommand::Result result, int exitCode)
{
    switch (result) {
    case MailCommand::Result::Sent:
        busy_ = false;
        emit Sent();
        return;
    case MailCommand::Result::Missing: fail(Failure::MailMissing); return;
    case MailCommand::Result::Failed: fail(Failure::MailFailed, exitCode); return;
    case MailCommand::Result::TimedOut: fail(Failure::MailTimedOut); return;
    }
}

void SuggestionMailer::fail(Failure failure, int code)
{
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
    case Failure::NoRecipient: return Locales::kSuggestionNoRecipientTEXT();
    case Failure::MailMissing: return Locales::kSuggestionMailMissingTEXT();
    case Failure::MailFailed: return Locales::kSuggestionMailFailedTEXT() + QStringLiteral("(%1)").arg(code);
    case Failure::MailTimedOut: return Locales::kSuggestionMailTimeoutTEXT();
    }
    return {};
}
