#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The maker's versions file: edition sections "<tag>...</tag>", in them
// language sections "<language>...</language>", in those the items
// "<name>value</name>" in any order. Tags are searched in lower case, as
// bytes; values keep their bytes but lose every TAB.
namespace versionsfile {

// The inside of the language section in the first section of the edition
// that holds one. Each section ends at its first closing tag, so a section
// that is missing is never taken from another section; none when no
// section of the edition holds a closed section of the language.
std::optional<QByteArrayView> languageSection(QByteArrayView file, const QString &productTag,
                                              const QString &language);

// The value of the first "<name>" of the section, up to the first "</name>"
// after it, TABs removed; none when either tag is missing.
std::optional<QByteArray> item(QByteArrayView section, QByteArrayView name);

// What the update check reads of its language section.
struct UpdateRecord {
    QByteArray lastversion;
    QByteArray downloadurl;
    QByteArray titletext;
    QByteArray infotext;
};

// The four items of the update check, from the language section in the
// file's first section of the edition; none when that section holds no
// closed section of the language (a later section of the edition is not
// searched) or any item is missing.
std::optional<UpdateRecord> readUpdateRecord(QByteArrayView file, const QString &productTag,
                                             const QString &language);

// A value as text: UTF-8 when its bytes are UTF-8, else MacRoman, the
// text of the Macs on which such files were written.
QString text(QByteArrayView value);

// Versions compare as whole numbers once white space around them is
// trimmed: "1000" is newer than "902", "902\n" is not newer than "902".
// None when either is not a number.
std::optional<quint64> parseVersion(QByteArrayView version);
std::optional<bool> isNewerVersion(QByteArrayView latest, QByteArrayView running);

} // namespace versionsfile
