#include "prefs/PrefStringArray.h"

#include "prefs/PrefsInStream.h"
#include "prefs/PrefsOutStream.h"

namespace {
// Invalid UTF-8 decodes to U+FFFD, three bytes when written again; such an
// item could then no longer be written. Marking the bad bytes with "?"
// keeps every item read from a file within its 255 bytes.
QString decodeItem(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.toUtf8().size() > PrefStringArray::kMaxItemBytes)
        text.replace(QChar(QChar::ReplacementCharacter), QLatin1Char('?'));
    return text;
}
} // namespace

bool PrefStringArray::read(PrefsInStream &stream)
{
    qint32 upper = 0;
    if (!stream.readInt32(upper) || upper < -1)
        return false;
    const qint64 count = qint64(upper) + 1;
    // Each item takes at least its length byte.
    if (count > stream.remaining())
        return false;
    QStringList items;
    items.reserve(static_cast<qsizetype>(count));
    for (qint64 i = 0; i < count; ++i) {
        QByteArray bytes;
        if (!stream.readShortString(bytes))
            return false;
        items.append(decodeItem(bytes));
    }
    arr = std::move(items);
    return true;
}

void PrefStringArray::write(PrefsOutStream &stream) const
{
    stream.writeInt32(static_cast<qint32>(arr.size() - 1));
    for (const QString &item : arr) {
        const QByteArray bytes = item.toUtf8();
        stream.writeShortString(QByteArrayView(bytes).first(qMin(bytes.size(), kMaxItemBytes)));
    }
}

std::shared_ptr<PrefStringArray> PrefStringArray::clone() const
{
    return std::make_shared<PrefStringArray>(arr);
}

qsizetype PrefStringArray::firstTooLongItem() const
{
    for (qsizetype i = 0; i < arr.size(); ++i) {
        if (arr.at(i).toUtf8().size() > kMaxItemBytes)
            return i;
    }
    return -1;
}
