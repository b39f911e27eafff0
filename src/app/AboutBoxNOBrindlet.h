#pragma once

#include "app/AboutBox.h"

// The Japanese-English edition's about window: taller, its own picture, and
// a third label with the acknowledgement of the dictionary data.
class AboutBoxNOBrindlet : public AboutBox, public SingleWindow<AboutBoxNOBrindlet> {
public:
    // The open window of this variant, or a new one.
    using SingleWindow<AboutBoxNOBrindlet>::instance;
    using SingleWindow<AboutBoxNOBrindlet>::existing;

private:
    friend SingleWindow<AboutBoxNOBrindlet>;
    AboutBoxNOBrindlet(const QString &applicationName, platform::SystemServices &system);
};
