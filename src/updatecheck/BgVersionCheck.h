#pragma once

#include "updatecheck/AppVersionCheck.h"

// The daily background check: a failure is silent (only the time of the
// check is stored); a newer version opens the update-available window.
class BgVersionCheck : public AppVersionCheck {
    Q_OBJECT
public:
    using AppVersionCheck::AppVersionCheck;

protected:
    void reportFailure(int) override {}
};
