// Style tables come back from the start-up state file as Base64 text.
#include "dictionary/CStyleData.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Runs decodeStyleTable on the raw bytes and on whatever fromBase64Lines yields from them as UTF-8
// text; the second result is not checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<StyleTableRecord> records;
    if (CStyleData::decodeStyleTable(bytes, &records) && !bytes.isEmpty()) {
        // An accepted non-empty table is two bytes plus whole records: for 3 records its size must
        // be 3 × kRecordSize + 2.
        if (records.size() * CStyleData::kRecordSize + 2 != bytes.size())
            __builtin_trap();
    }
    QByteArray decoded;
    if (CStyleData::fromBase64Lines(QString::fromUtf8(bytes), &decoded))
        CStyleData::decodeStyleTable(decoded, &records);
    return 0;
}
