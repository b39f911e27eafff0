#pragma once

#include "resources/LocalizedTexts.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace testsupport {

// A language of its own for the program's texts while the object lives:
// `entries` (lines of the locale file's format) written as
// locales/zz.txt in the data folder `dataFolder`, and chosen as the
// interface language. The system's languages come back after.
class InterfaceLanguage {
public:
    InterfaceLanguage(const QString &dataFolder, const QByteArray &entries)
    {
        QDir(dataFolder).mkpath(QStringLiteral("locales"));
        QFile file(dataFolder + QStringLiteral("/locales/zz.txt"));
        written_ = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(entries) == entries.size();
        resources::setInterfaceLanguage(QStringLiteral("zz"));
        resources::reloadLocalizedTexts();
    }
    ~InterfaceLanguage()
    {
        resources::setInterfaceLanguage(QString());
        resources::reloadLocalizedTexts();
    }
    InterfaceLanguage(const InterfaceLanguage &) = delete;
    InterfaceLanguage &operator=(const InterfaceLanguage &) = delete;

    // Whether the file was written whole.
    bool written() const { return written_; }

private:
    bool written_ = false;
};

} // namespace testsupport
