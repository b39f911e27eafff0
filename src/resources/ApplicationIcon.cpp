#include "resources/ApplicationIcon.h"

#include "edition/Edition.h"

namespace ResourceItems {

Picture editionIcon(QStringView editionCode)
{
    const QStringView letters = editionCode.left(2);
    if (letters == u"eg")
        return Icona_Tedesco();
    if (letters == u"es")
        return Icona_Spagnolo();
    if (letters == u"ei")
        return Icona_Italiano();
    if (letters == u"je")
        return Icona_Giapponese();
    return std::make_shared<QImage>();
}

Picture applicationIcon()
{
    return editionIcon(QStringLiteral(EDITION_CODE));
}

} // namespace ResourceItems
