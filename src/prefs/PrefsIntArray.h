#pragma once

#include <QList>
#include <memory>

class PrefsInStream;
class PrefsOutStream;

// A list of Int32 that the preferences store keeps as one value (the
// selected books). The store hands out the object itself, so a change to
// `arr` is a change to the stored setting.
class PrefsIntArray {
public:
    PrefsIntArray() = default;
    explicit PrefsIntArray(QList<qint32> items) : arr(std::move(items)) {}

    // Reads the upper bound (item count minus 1, -1 when empty) and the
    // items. Fails, leaving `arr` unchanged, when the bound is below -1 or
    // promises more items than the stream holds.
    bool read(PrefsInStream &stream);
    void write(PrefsOutStream &stream) const;
    std::shared_ptr<PrefsIntArray> clone() const;

    QList<qint32> arr;
};
