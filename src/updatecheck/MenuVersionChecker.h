#pragma once

#include "updatecheck/AppVersionCheck.h"

// The update check of the File menu: every failed check beeps and tells the
// user what happened; a newer version opens the update-available window.
class MenuVersionChecker : public AppVersionCheck {
    Q_OBJECT
public:
    using AppVersionCheck::AppVersionCheck;

protected:
    void reportFailure(int code) override;
};
