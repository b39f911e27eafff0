/*
 * Makes the Japanese-English edition's about window: the shared AboutBox construction with the
 * NoBrindlet variant, and its own object name.
 */
#include "app/AboutBoxNOBrindlet.h"

AboutBoxNOBrindlet::AboutBoxNOBrindlet(const QString &applicationName, platform::SystemServices &system)
    : AboutBox(Variant::NoBrindlet, applicationName, system)
{
    setObjectName(QStringLiteral("AboutBoxNOBrindlet"));
}
