#include "platform/engine/DatabaseKey.h"

#include "platform/core/DataDirectory.h"

#include <QFile>

QString DatabaseKey::keyFilePath()
{
    return platform::dataDirectory() + QLatin1Char('/') + QLatin1String(kFileName);
}

QString DatabaseKey::value()
{
    const QString fromEnvironment = qEnvironmentVariable(kEnvironmentVariable).trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QFile file(keyFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readLine(4096)).trimmed();
}
