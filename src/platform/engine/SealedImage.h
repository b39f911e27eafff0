#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The on-disk form of a database: the whole SQLite image sealed with
// libsodium's XChaCha20-Poly1305 secret stream.
//
// File layout: the 8-byte magic "DICTVDB" + version byte 1, the 24-byte
// stream header, then the image in chunks of 65,536 bytes, each sealed with
// the magic as additional data; the last chunk (possibly empty) carries the
// FINAL tag. A missing, altered, reordered or appended chunk, a wrong key
// or a foreign file all fail to open.
//
// The cipher key is BLAKE2b-256 of the key text (the key is a random text
// setting, so a fast derivation is enough).
class SealedImage {
public:
    SealedImage() = delete;

    static constexpr int kChunkSize = 65536;

    static QByteArray deriveKey(const QString &keyText);
    static QByteArray seal(const QByteArray &image, const QByteArray &key);
    // The size of the sealed file of an image of imageSize bytes.
    static qsizetype sealedSize(qsizetype imageSize);
    // How many bytes from the start of a sealed file checkStart needs:
    // magic, stream header and the first chunk.
    static qsizetype startSize();
    // Checks the start of a sealed file of sealedSize bytes before anything
    // is allocated for its image: the magic, that the size can hold a
    // chunk, and that the first chunk unseals with the key. Returns the
    // first headLength bytes of the image (fewer when the first chunk is
    // shorter); VException with the reason, in the words of openInto.
    static QByteArray checkStart(const unsigned char *start, qsizetype startLength, qsizetype sealedSize,
                                 const QByteArray &key, qsizetype headLength);
    // Reads the next length bytes of a sealed file into to, or raises
    // (VException) when it cannot.
    using ReadNext = std::function<void(unsigned char *to, qsizetype length)>;
    // Unseals the sealed file of sealedSize bytes that readNext reads from
    // its start, chunk by chunk straight into out (outSize bytes), and
    // returns the image's size; VException with the reason, also when the
    // image would not fit, or what readNext raised. Nothing else holds the
    // image meanwhile, and a failure wipes what was written into out.
    static qsizetype openInto(const ReadNext &readNext, qsizetype sealedSize, const QByteArray &key,
                              unsigned char *out, qsizetype outSize);
};
