#include "resources/GlobalTexts.h"

#include "resources/LocalizedTexts.h"

namespace Globals {

QString kAppType2()
{
    return resources::localizedText(u"Globals.kAppType2");
}

QString kLangVersion()
{
    return resources::localizedText(u"Globals.kLangVersion");
}

QString FormatString(const QString &templateText, const QString &key, const QString &value)
{
    const QString placeholder = QLatin1Char('%') + key;
    const qsizetype at = templateText.indexOf(placeholder);
    if (key.isEmpty() || at < 0)
        return templateText;
    QString result = templateText;
    result.replace(at, placeholder.size(), value);
    return result;
}

} // namespace Globals
