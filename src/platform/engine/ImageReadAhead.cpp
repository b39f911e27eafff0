#include "platform/engine/ImageReadAhead.h"

#include "platform/core/RegularFile.h"
#include "platform/engine/SealedImage.h"
#include "platform/engine/VException.h"

#include <QFile>
#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>
#include <utility>

ImageReadAhead::Image::Image(unsigned char *data, qsizetype size, qsizetype capacity)
    : data_(data), size_(size), capacity_(capacity)
{
}

ImageReadAhead::Image::Image(Image &&other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0))
{
}

ImageReadAhead::Image &ImageReadAhead::Image::operator=(Image &&other) noexcept
{
    if (this != &other) {
        Image gone(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

ImageReadAhead::Image::~Image()
{
    if (data_) {
        sodium_memzero(data_, static_cast<size_t>(capacity_));
        sqlite3_free(data_);
    }
}

unsigned char *ImageReadAhead::Image::release()
{
    size_ = 0;
    capacity_ = 0;
    return std::exchange(data_, nullptr);
}

ImageReadAhead::ImageReadAhead(const QString &file, const QString &keyText) : file_(file)
{
    if (keyText.isEmpty())
        return;
    key_ = SealedImage::deriveKey(keyText);
    reading_ = std::async(std::launch::async, [file, key = key_, stop = &stop_] { return read(file, key, stop); });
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

ImageReadAhead::Image ImageReadAhead::read(const QString &file, const QByteArray &key, const std::atomic<bool> *stop)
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
    // image: a file that is not ours costs one chunk, whatever its size.
    const QByteArray start = in.read(SealedImage::startSize());
    SealedImage::checkStart(reinterpret_cast<const unsigned char *>(start.constData()), start.size(), sealedSize,
                            key);
    // The file is mapped, not read, and unsealed straight into the buffer
    // that SQLite takes over: no other copy of the image is ever made.
    QByteArray readCopy;
    const unsigned char *sealed = in.map(0, sealedSize);
    if (!sealed) {
        in.seek(0);
        readCopy = in.read(sealedSize + 1);
        if (readCopy.size() != sealedSize)
            throw VException(QStringLiteral("cannot read %1: the file changed while it was read").arg(file));
        sealed = reinterpret_cast<const unsigned char *>(readCopy.constData());
    }
    const qsizetype capacity = std::max<qsizetype>(1, SealedImage::maxImageSize(sealedSize));
    auto *buffer = static_cast<unsigned char *>(sqlite3_malloc64(static_cast<sqlite3_uint64>(capacity)));
    if (!buffer)
        throw VException(QStringLiteral("out of memory"));
    Image image(buffer, 0, capacity);
    const qsizetype size = SealedImage::openInto(sealed, sealedSize, key, buffer, capacity, stop);
    return Image(image.release(), size, capacity);
}
