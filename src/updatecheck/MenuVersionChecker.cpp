#include "updatecheck/MenuVersionChecker.h"

#include "prefs/PrefDate.h"
#include "prefs/Settings.h"
#include "resources/Locales.h"

#include <QTimer>

MenuVersionChecker::MenuVersionChecker(Settings *settings, QObject *parent) : QObject(parent), settings_(settings) {}

void MenuVersionChecker::CallCheckForUpdate()
{
    QTimer::singleShot(0, this, [this] { CallError(-1); });
}

void MenuVersionChecker::CallError(int code)
{
    if (settings_)
        settings_->setLastUpdateCheck(PrefDate::now());
    platform::MessageRequest message;
    message.message = Locales::kMENUFileCheckUpdatesErrorTEXT();
    message.explanation = QStringLiteral("(%1)").arg(code);
    message.alertType = 1;
    emit finished(message);
    deleteLater();
}

void MenuVersionChecker::CallUpdateAvailable()
{
    if (settings_)
        settings_->setLastUpdateCheck(PrefDate::now());
    emit finished({});
    deleteLater();
}
