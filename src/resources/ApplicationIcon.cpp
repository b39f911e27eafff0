/*
 * Finds an edition's icon in kEditionIconPictures by the code's first two letters and loads it
 * through pictureItem; applicationIcon asks for the build's own edition.
 */
#include "resources/ApplicationIcon.h"

#include "edition/Edition.h"

namespace ResourceItems {

Picture editionIcon(QStringView editionCode)
{
    // The editions differ in their first two letters.
    const QStringView letters = editionCode.left(2);
    for (const EditionIconPicture &icon : kEditionIconPictures) {
        if (QLatin1String(icon.code).left(2) == letters)
            return pictureItem(icon.picture);
    }
    return std::make_shared<QImage>();
}

Picture applicationIcon()
{
    return editionIcon(QStringLiteral(EDITION_CODE));
}

} // namespace ResourceItems
