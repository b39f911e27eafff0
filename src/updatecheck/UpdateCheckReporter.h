#pragma once

#include "updatecheck/UpdateChecker.h"
#include "windowbase/WindowServices.h"

#include <QObject>

// What the user sees of the application's update checks, whoever started
// them: every update found opens the update-available window, and the check
// ends when that window closes; a failed check of the File menu beeps and
// says what happened. The schedule's failures stay silent, and the
// preferences window reports its own.
class UpdateCheckReporter : public QObject {
    Q_OBJECT
public:
    // The checker lives as long as the reporter. The update window needs
    // none of the services that come later in the start-up (speech).
    UpdateCheckReporter(const WindowServices &services, UpdateChecker &checker, QObject *parent = nullptr);

signals:
    // The update window's Disable Checking was pressed.
    void disableCheckingRequested();

private:
    void showUpdate();
    void reportFailure(UpdateChecker::Origin origin, int code);

    WindowServices services_;
    UpdateChecker &checker_;
};
