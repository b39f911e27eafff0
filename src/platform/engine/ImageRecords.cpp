#include "platform/engine/ImageRecords.h"

namespace {

// The deepest table tree walked: far deeper than any tree of a file the
// engine reads can be.
constexpr size_t kMostDepth = 40;

uint32_t bigEndian(const unsigned char *p, int bytes)
{
    uint32_t v = 0;
    for (int k = 0; k < bytes; ++k)
        v = (v << 8) | p[k];
    return v;
}

// An SQLite varint at p (at most nine bytes, high group first), up to end.
bool readVarint(const unsigned char *&p, const unsigned char *end, uint64_t &v)
{
    v = 0;
    for (int k = 0; k < 8; ++k) {
        if (p >= end)
            return false;
        const unsigned char b = *p++;
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80))
            return true;
    }
    if (p >= end)
        return false;
    v = (v << 8) | *p++;
    return true;
}

// The bytes a value of the serial type takes in a record; false for the
// types no record holds.
bool lengthOf(uint64_t serialType, size_t &length)
{
    static constexpr unsigned char kFixed[12] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
    if (serialType == 10 || serialType == 11)
        return false;
    length = serialType < 12 ? kFixed[serialType] : size_t((serialType - 12) / 2);
    return true;
}

} // namespace

ImageRecords::ImageRecords(const unsigned char *image, size_t size, uint32_t rootPage, std::shared_ptr<const void> owner)
    : image_(image), size_(size), owner_(std::move(owner))
{
    done_ = true;
    if (!image_ || size_ < 100)
        return;
    const uint32_t pageSize = bigEndian(image_ + 16, 2);
    pageSize_ = pageSize == 1 ? 65536 : pageSize;
    if (pageSize_ < 512 || (pageSize_ & (pageSize_ - 1)) != 0 || image_[20] > pageSize_ - 480)
        return;
    usable_ = pageSize_ - image_[20];
    pageCount_ = uint32_t(size_ / pageSize_);
    if (!page(rootPage))
        return;
    path_.push_back({rootPage, 0});
    done_ = false;
}

const unsigned char *ImageRecords::page(uint32_t number) const
{
    if (number == 0 || number > pageCount_)
        return nullptr;
    return image_ + size_t(number - 1) * pageSize_;
}

const unsigned char *ImageRecords::header(uint32_t number) const
{
    const unsigned char *start = page(number);
    return start ? start + (number == 1 ? 100 : 0) : nullptr;
}

bool ImageRecords::nextCell()
{
    while (!path_.empty()) {
        Step &step = path_.back();
        const unsigned char *start = page(step.page);
        const unsigned char *h = header(step.page);
        const unsigned char *usableEnd = start + usable_;
        if (h + 12 > usableEnd)
            return false;
        const unsigned char type = h[0];
        const uint32_t cells = bigEndian(h + 3, 2);
        const size_t headerSize = type == 0x05 ? 12 : 8;
        if ((type != 0x05 && type != 0x0D) || h + headerSize + 2 * size_t(cells) > usableEnd)
            return false;
        const unsigned char *pointers = h + headerSize;
        if (type == 0x0D) {
            if (step.nextCell >= cells) {
                path_.pop_back();
                continue;
            }
            const uint32_t at = bigEndian(pointers + 2 * step.nextCell++, 2);
            const unsigned char *p = start + at;
            uint64_t payloadSize = 0;
            uint64_t id = 0;
            if (at >= usable_ || !readVarint(p, usableEnd, payloadSize) || !readVarint(p, usableEnd, id))
                return false;
            id_ = static_cast<long long>(id);
            // A payload longer than this spills onto overflow pages.
            const bool whole = payloadSize <= usable_ - 35 && payloadSize <= size_t(usableEnd - p);
            payload_ = whole ? p : nullptr;
            payloadEnd_ = whole ? p + payloadSize : nullptr;
            return true;
        }
        uint32_t child = 0;
        if (step.nextCell < cells) {
            const uint32_t at = bigEndian(pointers + 2 * step.nextCell, 2);
            if (at + 4 > usable_)
                return false;
            child = bigEndian(start + at, 4);
        } else if (step.nextCell == cells) {
            child = bigEndian(h + 8, 4);
        } else {
            path_.pop_back();
            continue;
        }
        ++step.nextCell;
        // A tree that loops visits more pages than the image holds.
        if (!page(child) || path_.size() >= kMostDepth || ++pagesVisited_ > pageCount_)
            return false;
        path_.push_back({child, 0});
    }
    return false;
}

const unsigned char *ImageRecords::payloadOf(long long id, const unsigned char **end)
{
    while (!done_ && (!started_ || id_ < id)) {
        started_ = true;
        if (!nextCell())
            done_ = true;
    }
    if (done_ || id_ != id || !payload_)
        return nullptr;
    *end = payloadEnd_;
    return payload_;
}

bool ImageRecords::values(const unsigned char *payload, const unsigned char *end, const std::vector<int> &fields,
                          Value *out)
{
    const unsigned char *p = payload;
    uint64_t headerSize = 0;
    if (!readVarint(p, end, headerSize) || headerSize > size_t(end - payload))
        return false;
    const unsigned char *headerEnd = payload + headerSize;
    const unsigned char *content = headerEnd;
    size_t found = 0;
    for (int field = 0; found < fields.size(); ++field) {
        uint64_t serialType = 0;
        size_t length = 0;
        if (!readVarint(p, headerEnd, serialType) || !lengthOf(serialType, length) || length > size_t(end - content))
            return false;
        for (size_t k = 0; k < fields.size(); ++k) {
            if (fields[k] == field) {
                out[k] = {serialType, content, length};
                ++found;
            }
        }
        content += length;
    }
    return true;
}

bool ImageRecords::isInteger(uint64_t serialType)
{
    return (serialType >= 1 && serialType <= 6) || serialType == 8 || serialType == 9;
}

int64_t ImageRecords::integerOf(const Value &value)
{
    if (value.serialType == 8 || value.serialType == 9)
        return int64_t(value.serialType - 8);
    // Big-endian two's complement of 1 to 8 bytes.
    uint64_t v = (value.bytes[0] & 0x80) ? ~uint64_t(0) : 0;
    for (size_t k = 0; k < value.length; ++k)
        v = (v << 8) | value.bytes[k];
    return static_cast<int64_t>(v);
}

uint64_t ImageRecords::bitsOf(const Value &value)
{
    uint64_t v = 0;
    for (size_t k = 0; k < value.length; ++k)
        v = (v << 8) | value.bytes[k];
    return v;
}
