#pragma once

#include <QList>
#include <QString>

// The program's file types: a name, file-name extensions (several joined
// by ";"), and the four-character type and creator codes that the files
// carry on the Mac. On Linux nothing registers them with the desktop: they
// are a table the program keeps for itself (only "virtualvolume/data" is
// used by name, by the start-up state file).
namespace FileTypes {

struct FileType {
    QString name;
    QString extensions;
    QString macType;
    QString macCreator;
};

// The four types, in table order.
QList<FileType> all();

} // namespace FileTypes
