/*
 * Installs a temporary folder as the program's data directory, copies the build's database key
 * into it and optionally the fixture dictionary; the destructor clears the setting.
 */
#include "support/FixtureData.h"

#include "platform/core/DataDirectory.h"

#include <QFile>

namespace testsupport {

FixtureData::FixtureData(bool withDictionary)
{
    platform::setDataDirectory(dir_.path());
    QFile::copy(QStringLiteral(BUILD_DATA_DIR "/database.key"), dir_.filePath(QStringLiteral("database.key")));
    if (withDictionary)
        addDictionary();
}

FixtureData::~FixtureData()
{
    platform::setDataDirectory(QString());
}

bool FixtureData::addDictionary()
{
    // QFile::copy does not overwrite, so a second call returns false.
    return QFile::copy(QStringLiteral(FIXTURE_DATABASE), dictionaryPath());
}

} // namespace testsupport
