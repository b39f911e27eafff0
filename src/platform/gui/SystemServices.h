#pragma once

#include <QString>
#include <Qt>
#include <QUrl>

class QDialog;

namespace platform {

// The standard alert: a message, an explanation below it, an alert type
// (0 note, 1 caution, 2 stop) and the default button's caption (the
// standard "OK" when empty).
struct MessageRequest {
    QString message;
    QString explanation;
    int alertType = 0;
    QString defaultButton;
};

// What the program asks of the desktop that a test must observe without a
// person: the system beep, the browser, message dialogs, the clipboard and
// modal windows. The program uses the installed instance; tests install a
// recorder (tests/support) so that nothing blocks or reaches the desktop.
class SystemServices {
public:
    virtual ~SystemServices();

    virtual void beep();
    virtual void openUrl(const QUrl &url);
    // Shows the alert modally and returns when the user has dismissed it.
    virtual void showMessage(const MessageRequest &request);
    virtual QString clipboardText() const;
    virtual void setClipboardText(const QString &text);
    // Runs the dialog modally and returns its result code.
    virtual int execModal(QDialog *dialog);
    // The modifier keys held down now (Alt stands for the Option key).
    virtual Qt::KeyboardModifiers keyboardModifiers() const;

    static SystemServices &current();
    // Installs services (not owned); nullptr restores the desktop's.
    static void install(SystemServices *services);
};

} // namespace platform
