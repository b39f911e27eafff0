#pragma once

#include "updatecheck/VersionCheckClass.h"
#include "windowbase/WindowServices.h"

// An update check that the application starts itself, from the File menu or
// by the daily schedule: it asks for the edition's product (name, version,
// edition tag from the edition's constants) in the language "english".
//
// The application's flag of a running check is handed over as a pointer:
// whoever starts the check sets the flag first, and the check's outcome
// clears it. Every outcome stores the time of the check (LastUpdateCheck).
// A newer version is shown in the update-available window, and the flag is
// cleared once that window has closed; a failure is reported as the
// subclass decides, after the flag was cleared. Once its outcome is handled
// the check deletes itself, so its creator keeps no reference to it.
class AppVersionCheck : public VersionCheckClass {
    Q_OBJECT
public:
    AppVersionCheck(const WindowServices &services, bool *checkInProgress, QObject *parent = nullptr);

signals:
    // The update window's Disable Checking was pressed.
    void disableCheckingRequested();

protected:
    // Tells the user of a failed check (code: see VersionCheckClass).
    virtual void reportFailure(int code) = 0;

    const WindowServices &services() const { return services_; }

private:
    void checkFailed(int code);
    void updateAvailable();

    WindowServices services_;
    bool *checkInProgress_;
};
