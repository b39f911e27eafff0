#include "updatecheck/UpdateCheckReporter.h"

#include "platform/gui/SystemServices.h"
#include "resources/AppTypeConst.h"
#include "resources/Locales.h"
#include "updatecheck/VersionCheckResultsWD.h"

UpdateCheckReporter::UpdateCheckReporter(const WindowServices &services, UpdateChecker &checker, QObject *parent)
    : QObject(parent), services_(services), checker_(checker)
{
    // The update window runs modally from the event loop, once every handler
    // of the outcome has run (the preferences page is idle by then).
    connect(&checker, &UpdateChecker::updateAvailable, this, &UpdateCheckReporter::showUpdate, Qt::QueuedConnection);
    connect(&checker, &UpdateChecker::failed, this, &UpdateCheckReporter::reportFailure);
}

void UpdateCheckReporter::showUpdate()
{
    const VersionCheckClass &found = checker_.check();
    auto *window = new VersionCheckResultsWD(services_, found.updateURL, found.updateTitle, found.updateText);
    connect(window, &VersionCheckResultsWD::disableCheckingRequested, this,
            &UpdateCheckReporter::disableCheckingRequested);
    connect(window, &QDialog::finished, &checker_, &UpdateChecker::updateShown);
    services_.system.execModal(window);
}

void UpdateCheckReporter::reportFailure(UpdateChecker::Origin origin, int code)
{
    if (origin != UpdateChecker::Origin::Menu)
        return;
    platform::SystemServices &system = services_.system;
    system.beep();
    platform::MessageRequest message;
    if (code == VersionCheckClass::kNoUpdate) {
        message.icon = platform::AlertType::Note;
        message.message = Locales::kMENUFileCheckUpdatesErrorTEXT2();
        const QString explanation = Locales::kMENUFileCheckUpdatesNoUpdatesTEXT();
        message.explanation = services_.edition ? services_.edition->addAppName(explanation) : explanation;
    } else if (code >= 1 && code <= 98) {
        // The versions file could not be read (or another error of the
        // check itself).
        message.icon = platform::AlertType::Note;
        message.message = Locales::kMENUFileCheckUpdatesErrorTEXT();
        message.explanation = VersionCheckClass::errorText(code);
    } else {
        // No reply in time, or the connection failed: the message dialog
        // with its question icon.
        message.icon = platform::DialogIcon::Question;
        message.message = Locales::kMessageAlertSendEmail();
        message.explanation = Locales::kExplanationAlertSendEmail();
    }
    system.showMessage(message);
}
