/*
 * Resolves the key text: a non-empty trimmed environment variable comes first, then the trimmed
 * first line of the key file in the data directory, and otherwise an empty text.
 */
#include "platform/engine/DatabaseKey.h"

#include "platform/core/DataDirectory.h"
#include "platform/core/RegularFile.h"

QString DatabaseKey::keyFilePath()
{
    return platform::dataDirectory() + QLatin1Char('/') + QLatin1String(kFileName);
}

QString DatabaseKey::value()
{
    const QString fromEnvironment = qEnvironmentVariable(kEnvironmentVariable).trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // A key file is one short line; anything much larger is not one.
    const platform::RegularFileBytes file = platform::readRegularFile(keyFilePath(), kMaxFileBytes);
    if (!file.ok())
        return QString();
    // A file without a line break is taken whole.
    const qsizetype lineEnd = file.bytes.indexOf('\n');
    return QString::fromUtf8(lineEnd < 0 ? file.bytes : file.bytes.left(lineEnd)).trimmed();
}
