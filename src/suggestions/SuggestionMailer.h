#pragma once

#include "platform/net/HttpExchange.h"
#include "suggestions/MailCommand.h"
#include "suggestions/SuggestionMail.h"

#include <QObject>
#include <QString>

// Sends a suggestion to the maker: asks the maker's host for the versions
// file, takes the recipient from it as soon as the reply has brought it,
// whatever the reply's framing, and hands the mail to `mail`. A window
// sets the suggestion and calls submit(); exactly one outcome follows,
// Sent(), Unconfirmed() or Failed(), unless abort() comes first.
class SuggestionMailer : public QObject {
    Q_OBJECT
public:
    enum class Failure {
        Incomplete,   // a new entry without headword or translation; nothing was asked
        NotConnected, // the maker's host could not be reached
        NoAnswer,     // the host's reply did not name the recipient in time
        ClosedEarly,  // the connection ended before the reply was complete
        TooLarge,     // the reply grew past its cap without naming the recipient
        Unreadable,   // the reply's framing cannot be read
        NoRecipient,  // the whole reply names no acceptable recipient; nothing was sent
        MailMissing,  // no `mail` command
        MailNoPipe,   // no pipe to `mail` could be made
        MailFailed,   // `mail` reported an error
        MailEndedBySignal, // `mail` was ended by a signal
        MailTimedOut, // `mail` did not read the whole message in time
        MailUnread    // `mail` ended without reading the whole message
    };
    Q_ENUM(Failure)

    explicit SuggestionMailer(SuggestionEdition edition, QObject *parent = nullptr);

    void setSuggestion(const Suggestion &suggestion) { suggestion_ = suggestion; }
    const Suggestion &suggestion() const { return suggestion_; }

    // Starts sending the suggestion and returns at once. False, and nothing
    // starts, while an earlier submit is under way.
    bool submit();
    // The same for this suggestion; while an earlier submit is under way
    // the suggestion it sends is kept.
    bool submit(const Suggestion &suggestion);

    bool isBusy() const { return busy_; }
    // Whether the suggestion under way is with `mail`, which has read it
    // whole but not yet confirmed sending it.
    bool mailHasTheSuggestion() const { return busy_ && mail_.hasReadTheMessage(); }

    // Ends the sending under way; no outcome follows. A `mail` already
    // started is stopped.
    void abort();
    // Gives the sending under way up as its window goes at the program's
    // end; no outcome follows. True when `mail` had read the whole
    // suggestion: it is left to run to its end and may send it. Any other
    // `mail` is stopped, and the suggestion is not sent.
    bool giveUp();

    // The deadline of the exchange with the host and the time `mail` may
    // take (45 s and 30 s unless set).
    void setDeadlineMs(int ms) { exchange_.setDeadlineMs(ms); }
    void setMailTimeoutMs(int ms) { mail_.setTimeoutMs(ms); }

    // A new entry needs its headword and its translation (blanks count).
    static bool isComplete(const Suggestion &suggestion);

    // The texts a window shows for a failure: the message and its
    // explanation (code: `mail`'s exit status for MailFailed, the signal's
    // number for MailEndedBySignal, the system's error number for
    // MailNoPipe).
    static QString failureMessage(Failure failure);
    static QString failureExplanation(Failure failure, int code = 0);

    // The texts a window shows when `mail` has the suggestion but has not
    // confirmed sending it.
    static QString unconfirmedMessage();
    static QString unconfirmedExplanation();

signals:
    void Sent();
    // `mail` has the whole suggestion but did not end in time; it is left
    // to send it, and the suggestion must not be sent again.
    void Unconfirmed();
    void Failed(SuggestionMailer::Failure failure, const QString &message, const QString &explanation);

private:
    void exchangeFailed(int code);
    void searchReply(const QByteArray &body);
    void mailFinished(MailCommand::Result result, int code);
    void fail(Failure failure, int code = 0);

    SuggestionEdition edition_;
    Suggestion suggestion_;
    platform::HttpExchange exchange_;
    MailCommand mail_;
    quint64 serial_ = 0;
    bool busy_ = false;
};
