/*
 * Reads and writes the preferences file, which holds one block of entries per version name
 * followed by an index of pairs (name, offset where that block ends). Names, keys and texts are
 * stored as MacRoman bytes with the two nibbles of each byte swapped. readIndex checks that the
 * blocks lie end to end from offset 0 up to the index; readBlock parses one version's block into a
 * map; compose checks limits, copies every other version's block unchanged, appends this version's
 * new block and writes a fresh index. The file's last four bytes are the last pair's end, which is
 * also where the index starts.
 */
#include "prefs/PrefsFileFormat.h"

#include "platform/core/MacRoman.h"
#include "prefs/PrefsInStream.h"
#include "prefs/PrefsOutStream.h"

#include <limits>

namespace prefsfile {

QByteArray scramble(QByteArrayView bytes)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Swaps the high and low four bits, e.g. 0x4A becomes 0xA4; doing it twice gives back the
        // byte, which is why decodeText uses the same function.
        out[i] = static_cast<char>(((b << 4) | (b >> 4)) & 0xFF);
    }
    return out;
}

QByteArray encodeText(const QString &text)
{
    return scramble(macroman::fromUnicode(text));
}

QString decodeText(QByteArrayView scrambled)
{
    return macroman::toUnicode(scramble(scrambled));
}

Index readIndex(QByteArrayView file)
{
    Index index;
    const qint64 length = file.size();
    // Fewer than five bytes cannot hold even one pair, which needs a one-byte name length plus a
    // four-byte end.
    if (length < 5) {
        index.error = QStringLiteral("the file is %1 bytes long, too short to hold an index").arg(length);
        return index;
    }
    PrefsInStream tail(file, length - 4, length);
    // The last four bytes are read as the index's offset; they are also the last pair's end, which
    // must equal that offset, so the two readings agree in a sound file.
    qint32 indexOffset = 0;
    tail.readInt32(indexOffset);
    // An offset above length - 5 leaves no room for a pair; 1 and 2 are refused because blocks
    // totalling one or two bytes cannot hold an entry, whose smallest form takes three.
    if (indexOffset < 0 || indexOffset == 1 || indexOffset == 2 || indexOffset > length - 5) {
        index.error = QStringLiteral("the index offset %1 lies outside the file").arg(indexOffset);
        return index;
    }

    // Every pair takes at least five bytes, so the loop ends.
    PrefsInStream stream(file, indexOffset, length);
    qint64 previousEnd = 0;
    while (!stream.atEnd()) {
        const qint64 at = stream.position();
        IndexPair pair;
        qint32 end = 0;
        if (!stream.readShortString(pair.rawName) || !stream.readInt32(end)) {
            index.error = QStringLiteral("the index pair at offset %1 is cut off").arg(at);
            return index;
        }
        // Ends must not go down and must stay within the blocks' area, so each block runs from the
        // previous end to its own; e.g. ends 40 and 90 with the index at 90 give blocks 0 to 40
        // and 40 to 90.
        if (end < previousEnd || end > indexOffset) {
            index.error = QStringLiteral("the block end %1 at offset %2 lies outside its place (%3 to %4)")
                              .arg(end).arg(at).arg(previousEnd).arg(indexOffset);
            return index;
        }
        // The raw name is kept as well, so compose can write the pair back byte for byte without
        // encoding the name again.
        pair.name = decodeText(pair.rawName);
        pair.start = previousEnd;
        pair.end = end;
        previousEnd = end;
        index.pairs.append(std::move(pair));
    }
    // A last end short of the index would leave bytes in no block, and an index with no pairs is
    // refused too, which is why compose always writes at least one pair.
    if (index.pairs.isEmpty() || previousEnd != indexOffset) {
        index.error = QStringLiteral("the blocks do not reach the index");
        return index;
    }
    index.ok = true;
    return index;
}

namespace {

// One entry: key, tag, value. Returns an error text, empty on success.
QString readEntry(PrefsInStream &stream, PrefMap &values)
{
    // The entry's start offset is kept for every error text, whichever part of the entry fails.
    const qint64 at = stream.position();
    const auto cutOff = [at] {
        return QStringLiteral("the entry at offset %1 runs past the end of its block").arg(at);
    };
    QByteArray rawKey;
    quint8 tag = 0;
    if (!stream.readShortString(rawKey) || !stream.readUInt8(tag))
        return cutOff();
    const QString key = decodeText(rawKey);
    PrefValue value;
    // Each value follows its one-byte tag directly: Integer four bytes, Double and Date eight,
    // String a 16-bit length and that many bytes, Boolean one byte where any nonzero is true,
    // lists in their own layout.
    switch (tag) {
    case preftag::kInteger: {
        qint32 v = 0;
        if (!stream.readInt32(v))
            return cutOff();
        value = v;
        break;
    }
    case preftag::kDouble: {
        double v = 0;
        if (!stream.readFloat64(v))
            return cutOff();
        value = v;
        break;
    }
    case preftag::kDate: {
        double v = 0;
        if (!stream.readFloat64(v))
            return cutOff();
        value = PrefDate(v);
        break;
    }
    case preftag::kString: {
        qint16 n = 0;
        QByteArray bytes;
        if (!stream.readInt16(n))
            return cutOff();
        if (n < 0)
            return QStringLiteral("the text at offset %1 has the negative length %2").arg(at).arg(n);
        if (!stream.readBytes(n, bytes))
            return cutOff();
        value = decodeText(bytes);
        break;
    }
    case preftag::kBoolean: {
        quint8 v = 0;
        if (!stream.readUInt8(v))
            return cutOff();
        value = v != 0;
        break;
    }
    case preftag::kIntList: {
        auto list = std::make_shared<PrefsIntArray>();
        if (!list->read(stream))
            return QStringLiteral("the integer list at offset %1 is damaged").arg(at);
        value = std::move(list);
        break;
    }
    case preftag::kStringList: {
        auto list = std::make_shared<PrefStringArray>();
        if (!list->read(stream))
            return QStringLiteral("the text list at offset %1 is damaged").arg(at);
        value = std::move(list);
        break;
    }
    default:
        return QStringLiteral("the entry at offset %1 has the unknown type %2").arg(at).arg(tag);
    }
    // A key repeated within a block keeps its last value.
    values.insert_or_assign(key, std::move(value));
    return QString();
}

void writeEntry(PrefsOutStream &out, const QString &key, const PrefValue &value)
{
    out.writeShortString(encodeText(key));
    // std::visit picks the branch by the kind held; the static_assert in the last branch makes a
    // new variant kind fail to compile until it gets a branch of its own.
    std::visit(
        [&out](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, qint32>) {
                out.writeUInt8(preftag::kInteger);
                out.writeInt32(v);
            } else if constexpr (std::is_same_v<T, double>) {
                out.writeUInt8(preftag::kDouble);
                out.writeFloat64(v);
            } else if constexpr (std::is_same_v<T, PrefDate>) {
                out.writeUInt8(preftag::kDate);
                out.writeFloat64(v.totalSeconds());
            } else if constexpr (std::is_same_v<T, QString>) {
                const QByteArray bytes = encodeText(v);
                out.writeUInt8(preftag::kString);
                // Texts longer than kMaxStringBytes are cut to that length, and the written length
                // and the written slice use the same limit so they agree.
                out.writeInt16(static_cast<qint16>(qMin<qsizetype>(bytes.size(), kMaxStringBytes)));
                out.writeBytes(QByteArrayView(bytes).first(qMin<qsizetype>(bytes.size(), kMaxStringBytes)));
            } else if constexpr (std::is_same_v<T, bool>) {
                out.writeUInt8(preftag::kBoolean);
                out.writeUInt8(v ? 1 : 0);
            } else if constexpr (std::is_same_v<T, std::shared_ptr<PrefsIntArray>>) {
                out.writeUInt8(preftag::kIntList);
                (v ? *v : PrefsIntArray()).write(out);
            } else {
                static_assert(std::is_same_v<T, std::shared_ptr<PrefStringArray>>);
                out.writeUInt8(preftag::kStringList);
                (v ? *v : PrefStringArray()).write(out);
            }
        },
        value);
}

} // namespace

// ok is false only when the index is damaged or an entry fails to parse; a version with no pair
// gives ok true, found false and no values.
Block readBlock(QByteArrayView file, const QString &version)
{
    Block block;
    const Index index = readIndex(file);
    if (!index.ok) {
        block.error = index.error;
        return block;
    }
    for (const IndexPair &pair : index.pairs) {
        // Only the first pair with this name is read; the break below skips any later pair of the
        // same name.
        if (pair.name != version)
            continue;
        block.found = true;
        PrefsInStream stream(file, pair.start, pair.end);
        while (!stream.atEnd()) {
            const QString error = readEntry(stream, block.values);
            if (!error.isEmpty()) {
                block.error = error;
                // A damaged entry discards the entries read before it, so the caller gets the
                // whole block or nothing.
                block.values.clear();
                return block;
            }
        }
        break;
    }
    block.ok = true;
    return block;
}

// Returns the text of the first limit broken, in the map's order, or an empty string when every
// name, text and list fits its field.
QString checkLimits(const PrefMap &values, const QString &version)
{
    if (macroman::encodedLength(version) > kMaxNameBytes)
        return QStringLiteral("the version name is longer than %1 bytes").arg(kMaxNameBytes);
    for (const auto &[key, value] : values) {
        if (macroman::encodedLength(key) > kMaxNameBytes)
            return QStringLiteral("the key \"%1...\" is longer than %2 bytes").arg(key.left(32)).arg(kMaxNameBytes);
        if (const auto *text = std::get_if<QString>(&value)) {
            if (macroman::encodedLength(*text) > kMaxStringBytes)
                return QStringLiteral("the text of \"%1\" is longer than %2 bytes").arg(key).arg(kMaxStringBytes);
        } else if (const auto *ints = std::get_if<std::shared_ptr<PrefsIntArray>>(&value)) {
            if (!*ints)
                return QStringLiteral("the list of \"%1\" is missing").arg(key);
            if ((*ints)->arr.size() > std::numeric_limits<qint32>::max())
                return QStringLiteral("the list of \"%1\" is too long").arg(key);
        } else if (const auto *texts = std::get_if<std::shared_ptr<PrefStringArray>>(&value)) {
            if (!*texts)
                return QStringLiteral("the list of \"%1\" is missing").arg(key);
            // The index is counted from 0, while the message counts items from 1.
            const qsizetype bad = (*texts)->firstTooLongItem();
            if (bad >= 0)
                return QStringLiteral("item %1 of the list \"%2\" is longer than %3 bytes")
                    .arg(bad + 1).arg(key).arg(PrefStringArray::kMaxItemBytes);
        }
    }
    return QString();
}

Composed compose(const std::optional<QByteArrayView> &oldFile, const QString &version,
                 const PrefMap &values)
{
    Composed result;
    // Limits are checked before any bytes are built, so a value too long for its field fails the
    // whole save instead of being cut by writeEntry.
    result.error = checkLimits(values, version);
    if (!result.error.isEmpty())
        return result;

    QList<IndexPair> others;
    if (oldFile) {
        // A damaged file is not overwritten, because without a valid index the other versions'
        // blocks cannot be located to keep them.
        const Index index = readIndex(*oldFile);
        if (!index.ok) {
            result.error = QStringLiteral("the preferences file is damaged: %1").arg(index.error);
            return result;
        }
        // Every other version keeps its place in order, while this version's old block is dropped
        // and written anew at the end.
        for (const IndexPair &pair : index.pairs) {
            if (pair.name != version)
                others.append(pair);
        }
    }

    QByteArray bytes;
    PrefsOutStream out(bytes);
    QList<std::pair<QByteArray, qint64>> newPairs;
    for (const IndexPair &pair : others) {
        if (pair.end == pair.start)
            continue; // a version without settings loses its pair
        // The block's bytes are copied unchanged, and its new end is where the copy stops, since
        // blocks are laid end to end from offset 0.
        out.writeBytes(oldFile->sliced(static_cast<qsizetype>(pair.start),
                                       static_cast<qsizetype>(pair.end - pair.start)));
        newPairs.append({pair.rawName, out.position()});
    }
    if (values.empty() && (out.position() == 1 || out.position() == 2)) {
        // The index cannot begin at offset 1 or 2 (readers take that as
        // damage). Blocks of one or two bytes in all cannot hold an entry
        // (the smallest takes three), so they are dropped like empty ones.
        bytes.clear();
        newPairs.clear();
    }
    // Where this version's entries start; if nothing is written after this point, this version has
    // no block.
    const qint64 othersEnd = out.position();
    for (const auto &[key, value] : values)
        writeEntry(out, key, value);
    const qint64 blockEnd = out.position();
    // Block ends are stored as signed 32-bit numbers, so the last end, which is also the index
    // offset, must fit one.
    if (blockEnd > std::numeric_limits<qint32>::max()) {
        result.error = QStringLiteral("the preferences would not fit the file's 2 GB limit");
        return result;
    }
    // This version gets a pair only when it wrote entries, or when there would otherwise be no
    // pair at all; e.g. no values and no other versions give the single pair (version, 0) with the
    // index at offset 0.
    if (blockEnd != othersEnd || newPairs.isEmpty())
        newPairs.append({encodeText(version), blockEnd});
    // Pairs are written in block order, so the ends rise as readIndex requires, and the last end,
    // equal to the index's offset, lands in the file's final four bytes.
    for (const auto &[rawName, end] : newPairs) {
        out.writeShortString(rawName);
        out.writeInt32(static_cast<qint32>(end));
    }
    result.bytes = std::move(bytes);
    result.ok = true;
    return result;
}

} // namespace prefsfile
