#include "platform/engine/ImageReadAhead.h"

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
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw VException(QStringLiteral("cannot open %1: %2").arg(file, in.errorString()));
    // The file is mapped, not read, and unsealed straight into the buffer
    // that SQLite takes over: no other copy of the image is ever made.
    const qsizetype sealedSize = in.size();
    QByteArray readCopy;
    const unsigned char *sealed = sealedSize > 0 ? in.map(0, sealedSize) : nullptr;
    if (!sealed) {
        readCopy = in.readAll();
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
