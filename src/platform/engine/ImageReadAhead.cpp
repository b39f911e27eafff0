#include "platform/engine/ImageReadAhead.h"

#include "platform/core/RegularFile.h"
#include "platform/engine/PageTrees.h"
#include "platform/engine/SealedImage.h"
#include "platform/engine/VDatabase.h"
#include "platform/engine/VException.h"

#include <QFile>
#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace {

// The header of an SQLite database: the first 100 bytes of its image.
constexpr qsizetype kDatabaseHeaderSize = 100;

quint32 bigEndian(const QByteArray &bytes, qsizetype at, int length)
{
    quint32 value = 0;
    for (int i = 0; i < length; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// The size of the image whose header is head: its page size times the
// number of pages the header records (which SQLite writes with every
// change, and which is valid when the two change counters agree).
qsizetype databaseImageSize(const QByteArray &head)
{
    static constexpr char kMagic[] = "SQLite format 3";
    if (head.size() < kDatabaseHeaderSize || !head.startsWith(QByteArrayView(kMagic, sizeof kMagic)))
        throw VException(QStringLiteral("the file is not a dictionary database"));
    const quint32 pageSize = bigEndian(head, 16, 2) == 1 ? 65536 : bigEndian(head, 16, 2);
    const quint32 pages = bigEndian(head, 28, 4);
    const bool powerOfTwo = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
    if (!powerOfTwo || pages == 0 || bigEndian(head, 24, 4) != bigEndian(head, 92, 4))
        throw VException(QStringLiteral("the dictionary database is damaged"));
    return qsizetype(pageSize) * pages;
}

} // namespace

ImageReadAhead::Image::Image(unsigned char *data, qsizetype size, qsizetype capacity, std::shared_ptr<PageTrees> trees)
    : data_(data), size_(size), capacity_(capacity), trees_(std::move(trees))
{
}

ImageReadAhead::Image::Image(Image &&other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)), trees_(std::move(other.trees_))
{
}

ImageReadAhead::Image &ImageReadAhead::Image::operator=(Image &&other) noexcept
{
    if (this != &other) {
        Image gone(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        trees_ = std::move(other.trees_);
    }
    return *this;
}

ImageReadAhead::Image::~Image()
{
    // (The trees point into the buffer: they go first.)
    trees_.reset();
    if (data_) {
        // Only the image's bytes were ever written: the rest of the buffer
        // is untouched memory, which wiping would only bring in.
        sodium_memzero(data_, static_cast<size_t>(size_));
        sqlite3_free(data_);
    }
}

unsigned char *ImageReadAhead::Image::release()
{
    size_ = 0;
    capacity_ = 0;
    trees_.reset();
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
    // image: a file that is not ours costs one chunk, whatever its size,
    // and so does one whose size is not that of the database it begins with.
    const QByteArray start = in.read(SealedImage::startSize());
    const qsizetype imageSize = databaseImageSize(SealedImage::checkStart(
        reinterpret_cast<const unsigned char *>(start.constData()), start.size(), sealedSize, key, kDatabaseHeaderSize));
    if (sealedSize > SealedImage::sealedSize(imageSize))
        throw VException(QStringLiteral("the dictionary database has data after its end"));
    if (sealedSize < SealedImage::sealedSize(imageSize))
        throw VException(QStringLiteral("the dictionary database is truncated"));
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
    auto *buffer = static_cast<unsigned char *>(sqlite3_malloc64(static_cast<sqlite3_uint64>(imageSize)));
    if (!buffer)
        throw VException(QStringLiteral("out of memory"));
    // (A failure of the unsealing wipes what it wrote itself.)
    Image image(buffer, 0, imageSize);
    const qsizetype size = SealedImage::openInto(sealed, sealedSize, key, buffer, imageSize, stop);
    Image unsealed(image.release(), size, imageSize);
    std::shared_ptr<PageTrees> trees = PageTrees::walkedAhead(buffer, size, VDatabase::kMaxValueBytes);
    return Image(unsealed.release(), size, imageSize, std::move(trees));
}
