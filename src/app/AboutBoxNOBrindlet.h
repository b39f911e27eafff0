#pragma once

#include "app/AboutBox.h"

// The Japanese-English edition's about window: taller, its own picture, and
// a third label with the acknowledgement of the dictionary data.
class AboutBoxNOBrindlet : public AboutBox {
public:
    static AboutBoxNOBrindlet *instance(const QString &applicationName);

private:
    explicit AboutBoxNOBrindlet(const QString &applicationName);
};
