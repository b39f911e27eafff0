#include "updatecheck/MenuVersionChecker.h"

#include "platform/gui/SystemServices.h"
#include "resources/AppTypeConst.h"
#include "resources/Locales.h"

void MenuVersionChecker::reportFailure(int code)
{
    platform::SystemServices &system = services().systemServices();
    system.beep();
    platform::MessageRequest message;
    if (code == kNoUpdate) {
        message.icon = platform::AlertType::Note;
        message.message = Locales::kMENUFileCheckUpdatesErrorTEXT2();
        const QString explanation = Locales::kMENUFileCheckUpdatesNoUpdatesTEXT();
        message.explanation = services().edition ? services().edition->addAppName(explanation) : explanation;
    } else if (code >= 1 && code <= 98) {
        // The versions file could not be read (or another error of the
        // check itself).
        message.icon = platform::AlertType::Note;
        message.message = Locales::kMENUFileCheckUpdatesErrorTEXT();
        message.explanation = errorText(code);
    } else {
        // No reply in time, or the connection failed: the message dialog
        // with its question icon.
        message.icon = platform::DialogIcon::Question;
        message.message = Locales::kMessageAlertSendEmail();
        message.explanation = Locales::kExplanationAlertSendEmail();
    }
    system.showMessage(message);
}
