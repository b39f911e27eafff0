#pragma once

#include <QList>
#include <QString>

// The program's file types: a name, file-name extensions (several joined
// by ";"), and the four-character type and creator codes that the files
// carry on the Mac. On Linux they are a table the program keeps for itself:
// only "virtualvolume/data" is used by name, by the start-up state file.
namespace FileTypes {

struct FileType {
    QString name;
    QString extensions;
    QString macType;
    QString macCreator;
};

extern FileType pUntitledType;
extern FileType pVirtualvolumeData;
extern FileType pDictionaryStartupData;
extern FileType pTextTabSeparatedValues;

// Sets the four types, in table order; a second call changes nothing.
void _Initialize();
bool isInitialized();
QList<FileType> all();

} // namespace FileTypes
