#include "app/AboutBoxNOBrindlet.h"

#include <QPointer>

AboutBoxNOBrindlet *AboutBoxNOBrindlet::instance(const QString &applicationName)
{
    static QPointer<AboutBoxNOBrindlet> window;
    if (!window)
        window = new AboutBoxNOBrindlet(applicationName);
    return window;
}

AboutBoxNOBrindlet::AboutBoxNOBrindlet(const QString &applicationName)
    : AboutBox(Variant::NoBrindlet, applicationName)
{
    setObjectName(QStringLiteral("AboutBoxNOBrindlet"));
}
