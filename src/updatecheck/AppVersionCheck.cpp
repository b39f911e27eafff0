/*
 * Turns the outcome of a version check into the application's bookkeeping. The constructor fills
 * the product fields from the edition and routes the base class's error and update signals to two
 * handlers. Each handler stores the check's time, clears the shared running flag and schedules the
 * object's deletion. A failure does this at once, while an update does it only when its window
 * finishes.
 */
#include "updatecheck/AppVersionCheck.h"

#include "platform/gui/SystemServices.h"
#include "prefs/PrefDate.h"
#include "prefs/Settings.h"
#include "resources/AppTypeConst.h"
#include "updatecheck/VersionCheckResultsWD.h"

AppVersionCheck::AppVersionCheck(const WindowServices &services, bool *checkInProgress, QObject *parent)
    : VersionCheckClass(parent), services_(services), checkInProgress_(checkInProgress)
{
    // The record read is always the English one, whatever the edition.
    productLocalization = QStringLiteral("english");
    if (services.edition) {
        productName = services.edition->ApplicationName;
        productTag = services.edition->versionCheckingTag;
        productVersion = services.edition->version;
    }
    connect(this, &VersionCheckClass::CallError, this, &AppVersionCheck::checkFailed);
    connect(this, &VersionCheckClass::CallUpdateAvailable, this, &AppVersionCheck::updateAvailable);
}

void AppVersionCheck::checkFailed(int code)
{
    if (services_.settings)
        services_.settings->setLastUpdateCheck(PrefDate::now());
    *checkInProgress_ = false;
    reportFailure(code);
    deleteLater();
}

void AppVersionCheck::updateAvailable()
{
    if (services_.settings)
        services_.settings->setLastUpdateCheck(PrefDate::now());
    auto *window = new VersionCheckResultsWD(services_, updateURL, updateTitle, updateText);
    connect(window, &VersionCheckResultsWD::disableCheckingRequested, this,
            &AppVersionCheck::disableCheckingRequested);
    connect(window, &QDialog::finished, this, [this] {
        *checkInProgress_ = false;
        // deleteLater defers the deletion, because the object is still running its own connected
        // lambda.
        deleteLater();
    });
    services_.systemServices().execModal(window);
}
