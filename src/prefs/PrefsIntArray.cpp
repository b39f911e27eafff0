/*
 * Reads and writes a PrefsIntArray as an Int32 upper bound followed by that bound plus one Int32
 * items.
 */
#include "prefs/PrefsIntArray.h"

#include "prefs/PrefsInStream.h"
#include "prefs/PrefsOutStream.h"

bool PrefsIntArray::read(PrefsInStream &stream)
{
    qint32 upper = 0;
    if (!stream.readInt32(upper) || upper < -1)
        return false;
    // An upper bound of -1 gives 0 items; counting in 64 bits keeps INT32_MAX + 1 from
    // overflowing.
    const qint64 count = qint64(upper) + 1;
    // Check the whole list fits before allocating anything for it.
    if (count * 4 > stream.remaining())
        return false;
    QList<qint32> items;
    items.reserve(static_cast<qsizetype>(count));
    for (qint64 i = 0; i < count; ++i) {
        qint32 item = 0;
        if (!stream.readInt32(item))
            return false;
        items.append(item);
    }
    arr = std::move(items);
    return true;
}

void PrefsIntArray::write(PrefsOutStream &stream) const
{
    // An empty list writes -1, which read accepts as empty.
    stream.writeInt32(static_cast<qint32>(arr.size() - 1));
    for (const qint32 item : arr)
        stream.writeInt32(item);
}

std::shared_ptr<PrefsIntArray> PrefsIntArray::clone() const
{
    return std::make_shared<PrefsIntArray>(arr);
}
