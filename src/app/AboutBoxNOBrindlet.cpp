#include "app/AboutBoxNOBrindlet.h"

AboutBoxNOBrindlet::AboutBoxNOBrindlet(const QString &applicationName)
    : AboutBox(Variant::NoBrindlet, applicationName)
{
    setObjectName(QStringLiteral("AboutBoxNOBrindlet"));
}
