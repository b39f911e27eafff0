/*
 * Loads a dictd dictionary into memory and yields each entry's text. The data file is read whole,
 * and it is gunzipped when its name ends in ".dz" or ".gz". The index is then parsed against that
 * data: each line's base-64 offset and length become a span, and spans that fall outside the data
 * are dropped. The remaining spans are sorted and deduplicated, and entries() decodes each one as
 * UTF-8. data_ must be filled before parseIndex runs, because the bounds check reads data_.size().
 */
#include "DictdSource.h"

#include <QFile>
#include <algorithm>
#include <stdexcept>
#include <zlib.h>

namespace {
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()).toStdString());
    return f.readAll();
}
} // namespace

DictdSource::DictdSource(const QString &indexFile, const QString &dataFile)
{
    QByteArray data = readFile(dataFile);
    // Only the file name's suffix decides whether the data is inflated; the content is not
    // inspected.
    data_ = dataFile.endsWith(QLatin1String(".dz")) || dataFile.endsWith(QLatin1String(".gz")) ? gunzip(data) : data;
    parseIndex(readFile(indexFile));
}

DictdSource::DictdSource(const QByteArray &index, QByteArray data) : data_(std::move(data))
{
    parseIndex(index);
}

QByteArray DictdSource::gunzip(const QByteArray &compressed)
{
    z_stream stream{};
    // Adding 16 to MAX_WBITS makes zlib expect a gzip header and trailer. Dictzip files are valid
    // gzip, so the whole stream inflates in one pass.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        throw std::runtime_error("cannot start zlib");
    QByteArray out;
    out.reserve(compressed.size() * 4);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    char buffer[1 << 16];
    int rc = Z_OK;
    while (true) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        rc = inflate(&stream, Z_NO_FLUSH);
        // Any zlib error, including Z_BUF_ERROR, leaves rc short of Z_STREAM_END, so the check
        // after the loop throws.
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
        // Stop when the input is used up but the buffer was not filled, because no more output can
        // come. Truncated input ends here with rc still Z_OK and is reported as damaged.
        if (rc == Z_STREAM_END || (stream.avail_in == 0 && stream.avail_out != 0))
            break;
    }
    inflateEnd(&stream);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("the dictionary data is damaged (gzip)");
    return out;
}

qint64 DictdSource::decodeNumber(const QByteArray &digits)
{
    // Ten digits reach at most 64^10, which is 2^60, so value cannot overflow qint64. For example,
    // "Bc" gives 1*64 + 28 = 92.
    if (digits.isEmpty() || digits.size() > 10)
        return -1;
    qint64 value = 0;
    for (const char c : digits) {
        int d;
        if (c >= 'A' && c <= 'Z')
            d = c - 'A';
        else if (c >= 'a' && c <= 'z')
            d = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            d = c - '0' + 52;
        else if (c == '+')
            d = 62;
        else if (c == '/')
            d = 63;
        else
            return -1;
        value = value * 64 + d;
    }
    return value;
}

void DictdSource::parseIndex(const QByteArray &index)
{
    qsizetype start = 0;
    while (start < index.size()) {
        qsizetype end = index.indexOf('\n', start);
        if (end < 0)
            end = index.size();
        const QByteArray line = index.mid(start, end - start);
        start = end + 1;
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 3 || fields[0].startsWith("00-database") || fields[0].startsWith("00database"))
            continue;
        const qint64 offset = decodeNumber(fields[1]);
        const qint64 length = decodeNumber(fields[2].trimmed());
        // The end is checked as length > size - offset rather than offset + length > size, so a
        // huge length cannot overflow.
        if (offset < 0 || length <= 0 || offset > data_.size() || length > data_.size() - offset)
            continue; // a line that points outside the data
        spans_.push_back({offset, length});
    }
    // One entry may be indexed under several words: keep it once, in data order.
    std::sort(spans_.begin(), spans_.end(), [](const Span &a, const Span &b) {
        // Ties on offset are ordered by length, so identical spans end up adjacent, which
        // std::unique needs.
        return a.offset != b.offset ? a.offset < b.offset : a.length < b.length;
    });
    spans_.erase(std::unique(spans_.begin(), spans_.end(),
                             [](const Span &a, const Span &b) { return a.offset == b.offset && a.length == b.length; }),
                 spans_.end());
}

std::vector<QString> DictdSource::entries() const
{
    std::vector<QString> out;
    out.reserve(spans_.size());
    for (const Span &s : spans_)
        out.push_back(QString::fromUtf8(data_.constData() + s.offset, static_cast<qsizetype>(s.length)));
    return out;
}
