#include "platform/engine/ImageReadAhead.h"

#include "platform/core/RegularFile.h"
#include "platform/engine/DatabaseHeader.h"
#include "platform/engine/EngineLimits.h"
#include "platform/engine/PageTrees.h"
#include "platform/engine/SealedImage.h"
#include "platform/engine/VException.h"

#include <QFile>
#include <sodium.h>
#include <sqlite3.h>

#include <cstring>
#include <utility>

ImageReadAhead::Image::Image(unsigned char *data, qsizetype size, qsizetype capacity,
                             std::shared_ptr<const PageTrees> trees)
    : data_(data, Wipe{size, capacity}), trees_(std::move(trees))
{
}

void ImageReadAhead::Image::Wipe::operator()(unsigned char *data) const
{
    // Only the image's bytes were ever written: the rest of the buffer is
    // untouched memory, which wiping would only bring in.
    sodium_memzero(data, static_cast<size_t>(size));
    sqlite3_free(data);
}

unsigned char *ImageReadAhead::Image::release()
{
    trees_.reset();
    return data_.release();
}

ImageReadAhead::ImageReadAhead(const QString &file, const QString &keyText) : file_(file)
{
    if (keyText.isEmpty())
        return;
    key_ = SealedImage::deriveKey(keyText);
    reading_ = std::async(std::launch::async, [file, key = key_, stop = &stop_] {
        return read(file, key, [stop] { return !stop->load(std::memory_order_relaxed); });
    });
}

ImageReadAhead::~ImageReadAhead()
{
    stop_ = true;
    if (reading_.valid())
        reading_.wait();
}

bool ImageReadAhead::matches(const QString &file, const QByteArray &key) const
{
    return reading_.valid() && file == file_ && key == key_;
}

void ImageReadAhead::wait() const
{
    if (reading_.valid())
        reading_.wait();
}

ImageReadAhead::Image ImageReadAhead::take()
{
    if (!reading_.valid())
        throw VException(QStringLiteral("the database image has been taken already"));
    return reading_.get();
}

ImageReadAhead::Image ImageReadAhead::read(const QString &file, const QByteArray &key, const std::function<bool()> &goOn)
{
    // Only a regular file: a FIFO would never end, a device never stop.
    QFile in;
    QString error;
    if (platform::openRegularFile(in, file, &error) != platform::RegularFileBytes::Status::Ok)
        throw VException(QStringLiteral("cannot open %1: %2").arg(file, error));
    const qsizetype sealedSize = in.size();
    if (sealedSize > kMaxFileBytes)
        throw VException(QStringLiteral("cannot open %1: it is larger than %2 bytes, too large for a dictionary database")
                             .arg(file)
                             .arg(kMaxFileBytes));
    // The start of the file is checked before any memory is taken for the
    // image: a file that is not ours costs one chunk, whatever its size,
    // and so does one whose size is not that of the database it begins with.
    const QByteArray start = in.read(SealedImage::startSize());
    const QByteArray head = SealedImage::checkStart(reinterpret_cast<const unsigned char *>(start.constData()),
                                                    start.size(), sealedSize, key, DatabaseHeader::kSize);
    const DatabaseHeader header(reinterpret_cast<const unsigned char *>(head.constData()), head.size());
    const qsizetype imageSize = header.imageSize();
    if (sealedSize > SealedImage::sealedSize(imageSize))
        throw VException(QStringLiteral("the dictionary database has data after its end"));
    if (sealedSize < SealedImage::sealedSize(imageSize))
        throw VException(QStringLiteral("the dictionary database is truncated"));
    // The file is unsealed chunk by chunk straight into the buffer that
    // SQLite takes over: no other copy of the image is ever made.
    if (!in.seek(0))
        throw VException(QStringLiteral("cannot read %1: %2").arg(file, in.errorString()));
    const auto readNext = [&](unsigned char *to, qsizetype length) {
        if (goOn && !goOn())
            throw VException(QStringLiteral("stopped"));
        if (in.read(reinterpret_cast<char *>(to), length) != length)
            throw VException(QStringLiteral("cannot read %1: the file changed while it was read").arg(file));
    };
    auto *buffer = static_cast<unsigned char *>(sqlite3_malloc64(static_cast<sqlite3_uint64>(imageSize)));
    if (!buffer)
        throw VException(QStringLiteral("out of memory"));
    // (A failure of the unsealing wipes what it wrote itself.)
    Image image(buffer, 0, imageSize);
    const qsizetype size = SealedImage::openInto(readNext, sealedSize, key, buffer, imageSize);
    Image unsealed(image.release(), size, imageSize);
    // A file written over between its start and the rest unseals into
    // another image, whose header is not the one read.
    if (size < DatabaseHeader::kSize || std::memcmp(buffer, head.constData(), DatabaseHeader::kSize) != 0)
        throw VException(QStringLiteral("cannot read %1: the file changed while it was read").arg(file));
    std::shared_ptr<const PageTrees> trees = PageTrees::walkedAhead(buffer, size, header, engine::kMaxValueBytes);
    return Image(unsealed.release(), size, imageSize, std::move(trees));
}
