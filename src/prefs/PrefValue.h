#pragma once

#include "prefs/PrefDate.h"
#include "prefs/PrefStringArray.h"
#include "prefs/PrefsIntArray.h"

#include <QString>
#include <memory>
#include <variant>

// One stored setting: one of the seven kinds the preferences file knows.
// The list kinds are shared objects: the store and every caller that
// fetched the list hold the same object.
using PrefValue = std::variant<qint32,                           // Integer
                               double,                           // Double
                               PrefDate,                         // Date
                               QString,                          // String
                               bool,                             // Boolean
                               std::shared_ptr<PrefsIntArray>,   // integer list
                               std::shared_ptr<PrefStringArray>>; // string list

// Entry type tags of the file, one per kind.
namespace preftag {
inline constexpr quint8 kInteger = 2;
inline constexpr quint8 kDouble = 5;
inline constexpr quint8 kDate = 7;
inline constexpr quint8 kString = 8;
inline constexpr quint8 kBoolean = 11;
inline constexpr quint8 kIntList = 20;
inline constexpr quint8 kStringList = 21;
} // namespace preftag
