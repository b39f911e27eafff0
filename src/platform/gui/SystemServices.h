#pragma once

#include <QString>
#include <Qt>
#include <QUrl>

#include <variant>

class QDialog;

namespace platform {

// The types of the standard alert (App::showMessageBox), numbered as the
// Mac numbers them.
enum class AlertType { Stop = 0, Note = 1, Caution = 2, Plain = 3 };
// The icons of the framework's own message dialog, numbered as the
// framework numbers them.
enum class DialogIcon { Note = 0, Caution = 1, Stop = 2, Question = 3 };
using MessageIcon = std::variant<AlertType, DialogIcon>;

// What an alert shows: a message, an explanation below it, its icon (by
// the standard alert's type or by the message dialog's icon) and the
// default button's caption (the standard "OK" when empty).
struct MessageRequest {
    QString message;
    QString explanation;
    MessageIcon icon = AlertType::Stop;
    QString defaultButton;
};

// What the program asks of the desktop that a test must observe without a
// person: the system beep, the browser, message dialogs, the clipboard and
// modal windows. The program makes one instance and hands it to the
// application object, which hands it to every window; tests hand a recorder
// (tests/support) instead, so that nothing blocks or reaches the desktop.
class SystemServices {
public:
    virtual ~SystemServices();

    virtual void beep();
    // Opens the URL in the default browser; when no browser could be
    // started, says so in a caution alert with the URL below the message.
    virtual void openUrl(const QUrl &url);
    // Shows the alert modally, titled with the application's display name,
    // and returns when the user has dismissed it.
    virtual void showMessage(const MessageRequest &request);
    virtual QString clipboardText() const;
    virtual void setClipboardText(const QString &text);
    // Runs the dialog modally and returns its result code.
    virtual int execModal(QDialog *dialog);
    // The modifier keys held down now (Alt stands for the Option key).
    virtual Qt::KeyboardModifiers keyboardModifiers() const;

    // The message of openUrl's alert (the program gives its localized
    // text at start-up).
    static void setNoBrowserMessage(const QString &message);
    static QString noBrowserMessage();

protected:
    // Starts the default browser on the URL; false when none could be
    // started.
    virtual bool startBrowser(const QUrl &url);
};

} // namespace platform
