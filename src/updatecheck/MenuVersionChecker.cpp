#include "updatecheck/MenuVersionChecker.h"

#include "app/App.h"
#include "prefs/PrefDate.h"
#include "prefs/PrefKeys.h"
#include "resources/Locales.h"

#include <QTimer>

MenuVersionChecker::MenuVersionChecker(QObject *parent) : QObject(parent) {}

void MenuVersionChecker::CallCheckForUpdate()
{
    QTimer::singleShot(0, this, [this] { CallError(-1); });
}

namespace {
void finish()
{
    App *app = App::instance();
    if (!app)
        return;
    if (app->prefs)
        app->prefs->setValue(QString::fromLatin1(PrefKeys::kLastUpdateCheck), PrefDate::now());
    app->updateCheckInProgress = false;
}
} // namespace

void MenuVersionChecker::CallError(int code)
{
    finish();
    if (App *app = App::instance())
        app->showMessageBox(Locales::kMENUFileCheckUpdatesErrorTEXT(),
                            QStringLiteral("(%1)").arg(code), 1, QString());
    deleteLater();
}

void MenuVersionChecker::CallUpdateAvailable()
{
    finish();
    deleteLater();
}
