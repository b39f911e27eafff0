#include "platform/engine/DatabaseHeader.h"

#include "platform/engine/VException.h"

#include <QtEndian>

#include <cstring>

namespace {

[[noreturn]] void damaged(const QString &why)
{
    throw VException(QStringLiteral("the dictionary database is damaged (%1)").arg(why));
}

} // namespace

DatabaseHeader::DatabaseHeader(const unsigned char *head, qsizetype length)
{
    static constexpr char kMagic[] = "SQLite format 3";
    if (length < kSize || std::memcmp(head, kMagic, sizeof kMagic) != 0)
        throw VException(QStringLiteral("the file is not a dictionary database"));
    const uint16_t stored = qFromBigEndian<quint16>(head + 16);
    pageSize = stored == 1 ? 65536 : stored;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        damaged(QStringLiteral("its pages are of no size SQLite writes"));
    usableSize = pageSize - head[20];
    if (usableSize < 480)
        damaged(QStringLiteral("its pages keep too little room"));
    // The page count is valid where the change counter and the counter it
    // was written at agree.
    pages = qFromBigEndian<quint32>(head + 28);
    if (pages == 0 || qFromBigEndian<quint32>(head + 24) != qFromBigEndian<quint32>(head + 92))
        damaged(QStringLiteral("its pages are not counted"));
    // The largest root page, set only where pointer-map pages are kept.
    if (qFromBigEndian<quint32>(head + 52) != 0)
        throw VException(QStringLiteral("the file is not a dictionary database (it keeps pointer-map pages)"));
}
