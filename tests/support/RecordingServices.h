#pragma once

#include "platform/gui/SystemServices.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace testsupport {

// Records beeps, opened URLs, messages and modal runs instead of reaching
// the desktop: the test hands it to what it makes, as the program hands its
// desktop services.
class RecordingServices : public platform::SystemServices {
public:
    void beep() override;
    void openUrl(const QUrl &url) override;
    void showMessage(const platform::MessageRequest &request) override;
    QString clipboardText() const override;
    void setClipboardText(const QString &text) override;
    // Shows the dialog without blocking and answers modalResult.
    int execModal(QDialog *dialog) override;
    Qt::KeyboardModifiers keyboardModifiers() const override { return modifiers; }

    int beeps = 0;
    QList<QUrl> urls;
    QList<platform::MessageRequest> messages;
    // Runs as each message is shown (once it is recorded), as the user
    // would while it waits.
    std::function<void(const platform::MessageRequest &)> whileShown;
    QString clipboard;
    QStringList modalRuns;   // object names (or class names) of the dialogs
    int modalResult = 1;     // QDialog::Accepted
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

} // namespace testsupport
