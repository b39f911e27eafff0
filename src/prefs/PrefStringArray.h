#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class PrefsInStream;
class PrefsOutStream;

// A list of texts that the preferences store keeps as one value (the
// unfound words). Items are stored as their UTF-8 bytes, at most 255 each.
// The store hands out the object itself, so a change to `arr` is a change
// to the stored setting.
class PrefStringArray {
public:
    static constexpr qsizetype kMaxItemBytes = 255;

    PrefStringArray() = default;
    explicit PrefStringArray(QStringList items) : arr(std::move(items)) {}

    // Reads the upper bound and the items. Fails, leaving `arr` unchanged,
    // when the bound is below -1 or promises more items than the stream
    // holds.
    bool read(PrefsInStream &stream);
    // The caller checks firstTooLongItem() first; an over-long item would be
    // cut so that the file stays readable.
    void write(PrefsOutStream &stream) const;
    std::shared_ptr<PrefStringArray> clone() const;

    // Index of the first item longer than 255 UTF-8 bytes, or -1.
    qsizetype firstTooLongItem() const;

    QStringList arr;
};
