/*
 * Registers Qt font substitutions so that Baskerville resolves to DejaVu Serif, then to Liberation
 * Serif.
 */
#include "platform/gui/FontSubstitutes.h"

#include <QFont>
#include <QStringList>

namespace platform {

void addFontSubstitutes()
{
    QFont::insertSubstitutions(QStringLiteral("Baskerville"),
                               {QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif")});
}

} // namespace platform
