/*
 * Seals a database image with libsodium's secretstream XChaCha20-Poly1305. The sealed form is a
 * fixed magic, the stream header, then the image in chunks of kChunkSize bytes, each with
 * kOverhead bytes added. The last chunk is tagged final and is shorter than kChunkSize, possibly
 * empty. Each chunk also authenticates the magic as additional data. deriveKey hashes key text
 * into the stream key, and seal writes the whole sealed form. checkStart unseals only the first
 * chunk, to test a key and return the start of the image. openInto unseals a stream read piece by
 * piece straight into the caller's buffer, wiping state and plaintext on any failure.
 */
#include "platform/engine/SealedImage.h"

#include "platform/engine/VException.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr char kMagic[8] = {'D', 'I', 'C', 'T', 'V', 'D', 'B', '\x01'};
constexpr qsizetype kMagicSize = sizeof kMagic;
constexpr qsizetype kHeaderSize = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
constexpr qsizetype kOverhead = crypto_secretstream_xchacha20poly1305_ABYTES;

void ensureSodium()
{
    // The static runs sodium_init on the first call only; a failure is kept and thrown on every
    // call.
    static const int ready = sodium_init();
    if (ready < 0)
        throw VException(QStringLiteral("the cipher library could not be started"));
}

const unsigned char *bytes(const QByteArray &a, qsizetype offset = 0)
{
    return reinterpret_cast<const unsigned char *>(a.constData()) + offset;
}

unsigned char *bytes(QByteArray &a, qsizetype offset = 0)
{
    return reinterpret_cast<unsigned char *>(a.data()) + offset;
}

} // namespace

QByteArray SealedImage::deriveKey(const QString &keyText)
{
    ensureSodium();
    // The context is given to BLAKE2b as its key, with the terminating NUL dropped, so the digest
    // is tied to this use. The same text always yields the same key.
    static constexpr char context[] = "dictionary database key v1";
    const QByteArray text = keyText.toUtf8();
    QByteArray key(crypto_secretstream_xchacha20poly1305_KEYBYTES, '\0');
    crypto_generichash(bytes(key), static_cast<size_t>(key.size()), bytes(text),
                       static_cast<unsigned long long>(text.size()),
                       reinterpret_cast<const unsigned char *>(context), sizeof context - 1);
    return key;
}

QByteArray SealedImage::seal(const QByteArray &image, const QByteArray &key)
{
    ensureSodium();
    if (key.size() != crypto_secretstream_xchacha20poly1305_KEYBYTES)
        throw VException(QStringLiteral("bad database key"));
    // An empty image gives one empty chunk, and an image of exactly kChunkSize gives two, the
    // second empty.
    const qsizetype chunks = image.size() / kChunkSize + 1; // the last may be empty
    QByteArray out;
    out.reserve(kMagicSize + kHeaderSize + image.size() + chunks * kOverhead);
    out.append(kMagic, kMagicSize);
    // Room for the stream header, which init_push writes right after the magic.
    out.resize(kMagicSize + kHeaderSize);
    crypto_secretstream_xchacha20poly1305_state state;
    crypto_secretstream_xchacha20poly1305_init_push(&state, bytes(out, kMagicSize), bytes(key));
    qsizetype offset = 0;
    while (true) {
        const qsizetype length = std::min<qsizetype>(kChunkSize, image.size() - offset);
        // A chunk is final only when it ends the image and is shorter than kChunkSize; a full last
        // chunk is therefore followed by an empty final one.
        const bool last = offset + length >= image.size() && length < kChunkSize;
        const qsizetype at = out.size();
        // Each chunk grows the output by its plaintext length plus kOverhead.
        out.resize(at + length + kOverhead);
        crypto_secretstream_xchacha20poly1305_push(
            &state, bytes(out, at), nullptr, bytes(image, offset), static_cast<unsigned long long>(length),
            reinterpret_cast<const unsigned char *>(kMagic), kMagicSize,
            last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
        offset += length;
        if (last)
            break;
    }
    // Clears the stream state from memory before returning.
    sodium_memzero(&state, sizeof state);
    return out;
}

qsizetype SealedImage::sealedSize(qsizetype imageSize)
{
    // Full chunks, then a last one that is shorter (possibly empty).
    return kMagicSize + kHeaderSize + imageSize + (imageSize / kChunkSize + 1) * kOverhead;
}

qsizetype SealedImage::startSize()
{
    // Bytes enough for the magic, the header and one full chunk: all that checkStart reads for an
    // image of at least kChunkSize bytes.
    return kMagicSize + kHeaderSize + kChunkSize + kOverhead;
}

namespace {

void checkKeyMagicAndSize(const unsigned char *sealed, qsizetype length, qsizetype sealedSize,
                          const QByteArray &key)
{
    if (key.size() != crypto_secretstream_xchacha20poly1305_KEYBYTES)
        throw VException(QStringLiteral("bad database key"));
    if (length < kMagicSize || memcmp(sealed, kMagic, kMagicSize) != 0)
        throw VException(QStringLiteral("the file is not a dictionary database"));
    // The smallest sealed form is that of an empty image: magic, header and one empty final chunk.
    if (sealedSize < kMagicSize + kHeaderSize + kOverhead)
        throw VException(QStringLiteral("the dictionary database is truncated"));
}

QString wrongKeyOrDamaged()
{
    return QStringLiteral("the dictionary database cannot be opened with this key, or it is damaged");
}

} // namespace

QByteArray SealedImage::checkStart(const unsigned char *start, qsizetype startLength, qsizetype sealedSize,
                                   const QByteArray &key, qsizetype headLength)
{
    ensureSodium();
    checkKeyMagicAndSize(start, startLength, sealedSize, key);
    // The first chunk's ciphertext is the whole rest of the file for an image shorter than a
    // chunk, and otherwise one full chunk.
    const qsizetype cipherLength = std::min<qsizetype>(sealedSize - kMagicSize - kHeaderSize, kChunkSize + kOverhead);
    if (startLength < kMagicSize + kHeaderSize + cipherLength)
        throw VException(QStringLiteral("the dictionary database is truncated"));
    crypto_secretstream_xchacha20poly1305_state state;
    if (crypto_secretstream_xchacha20poly1305_init_pull(&state, start + kMagicSize, bytes(key)) != 0)
        throw VException(QStringLiteral("the dictionary database has a damaged header"));
    QByteArray chunk(kChunkSize, Qt::Uninitialized);
    unsigned char tag = 0;
    const int rc = crypto_secretstream_xchacha20poly1305_pull(
        &state, bytes(chunk), nullptr, &tag, start + kMagicSize + kHeaderSize,
        static_cast<unsigned long long>(cipherLength), reinterpret_cast<const unsigned char *>(kMagic), kMagicSize);
    sodium_memzero(&state, sizeof state);
    // The head is taken only when the chunk authenticated, and capped at the chunk's plaintext
    // length. The chunk is wiped before any throw, so no unsealed bytes remain.
    const QByteArray head = rc == 0 ? chunk.left(std::min(headLength, cipherLength - kOverhead)) : QByteArray();
    sodium_memzero(chunk.data(), static_cast<size_t>(chunk.size()));
    if (rc != 0)
        throw VException(wrongKeyOrDamaged());
    return head;
}

qsizetype SealedImage::openInto(const ReadNext &readNext, qsizetype sealedSize, const QByteArray &key,
                                unsigned char *out, qsizetype outSize)
{
    ensureSodium();
    unsigned char head[kMagicSize + kHeaderSize];
    // A file shorter than the magic and header is read only up to its size. checkKeyMagicAndSize
    // then rejects it on its magic or as truncated before the unread part of head is used.
    readNext(head, std::min<qsizetype>(sealedSize, sizeof head));
    checkKeyMagicAndSize(head, sealedSize, sealedSize, key);
    crypto_secretstream_xchacha20poly1305_state state;
    if (crypto_secretstream_xchacha20poly1305_init_pull(&state, head + kMagicSize, bytes(key)) != 0)
        throw VException(QStringLiteral("the dictionary database has a damaged header"));
    qsizetype written = 0;
    // A failure wipes the state and what was unsealed so far, and only that:
    // the rest of out was never touched.
    const auto wipe = [&] {
        sodium_memzero(&state, sizeof state);
        sodium_memzero(out, static_cast<size_t>(written));
    };
    const auto fail = [&](const QString &reason) {
        wipe();
        return VException(reason);
    };
    QByteArray cipher(kChunkSize + kOverhead, Qt::Uninitialized);
    // Counts the sealed bytes read so far, to be matched against sealedSize at the final chunk.
    qsizetype offset = kMagicSize + kHeaderSize;
    bool first = true;
    while (true) {
        const qsizetype remaining = sealedSize - offset;
        // Fewer bytes than one chunk's overhead left means the stream ended without a final chunk.
        if (remaining < kOverhead)
            throw fail(QStringLiteral("the dictionary database is truncated"));
        const qsizetype cipherLength = std::min<qsizetype>(remaining, kChunkSize + kOverhead);
        // The chunk's plaintext must fit in out before it is unsealed into it, so outSize bounds
        // the image.
        if (written + cipherLength - kOverhead > outSize)
            throw fail(QStringLiteral("the dictionary database has data after its end"));
        try {
            readNext(bytes(cipher), cipherLength);
        } catch (...) {
            // readNext may throw; what was unsealed so far is wiped before the exception goes on.
            wipe();
            throw;
        }
        unsigned char tag = 0;
        if (crypto_secretstream_xchacha20poly1305_pull(
                &state, out + written, nullptr, &tag, bytes(cipher),
                static_cast<unsigned long long>(cipherLength),
                reinterpret_cast<const unsigned char *>(kMagic), kMagicSize) != 0)
            throw fail(first ? wrongKeyOrDamaged() : QStringLiteral("the dictionary database is damaged"));
        first = false;
        written += cipherLength - kOverhead;
        offset += cipherLength;
        if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
            // The final chunk must end exactly at sealedSize.
            if (offset != sealedSize)
                throw fail(QStringLiteral("the dictionary database has data after its end"));
            sodium_memzero(&state, sizeof state);
            return written;
        }
        // A chunk that is not final must carry no tag and be full. Any other tag, or a short
        // chunk, ends the stream as truncated.
        if (tag != 0 || cipherLength != kChunkSize + kOverhead)
            throw fail(QStringLiteral("the dictionary database is truncated"));
    }
}
