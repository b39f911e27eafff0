/*
 * Each desktop call is recorded into a public field that the test reads afterwards, instead of
 * reaching the desktop; execModal shows the dialog without blocking and answers the preset
 * modalResult.
 */
#include "support/RecordingServices.h"

#include <QDialog>

namespace testsupport {

void RecordingServices::beep()
{
    ++beeps;
}

void RecordingServices::openUrl(const QUrl &url)
{
    urls.append(url);
}

void RecordingServices::showMessage(const platform::MessageRequest &request)
{
    messages.append(request);
    // Left unset, a message is only recorded.
    if (whileShown)
        whileShown(request);
}

QString RecordingServices::clipboardText() const
{
    return clipboard;
}

void RecordingServices::setClipboardText(const QString &text)
{
    clipboard = text;
}

int RecordingServices::execModal(QDialog *dialog)
{
    const QString name = dialog->objectName().isEmpty()
        ? QString::fromLatin1(dialog->metaObject()->className())
        : dialog->objectName();
    modalRuns.append(name);
    dialog->show();
    return modalResult;
}

} // namespace testsupport
