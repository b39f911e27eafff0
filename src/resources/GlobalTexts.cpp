/*
 * Text helpers: two constants read through localizedText on every call, a filler for a single
 * placeholder, and a sentence former.
 */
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
    // An empty key is refused, since "%" alone would otherwise count as a placeholder. Only the
    // first occurrence is replaced: FormatString("%a and %a", "a", "X") gives "X and %a".
    if (key.isEmpty() || at < 0)
        return templateText;
    QString result = templateText;
    result.replace(at, placeholder.size(), value);
    return result;
}

QString asSentence(const QString &text)
{
    QString sentence = text.trimmed();
    if (sentence.isEmpty())
        return sentence;
    // Only the first character is raised, and the rest is kept as given: "ok" becomes "Ok.".
    sentence[0] = sentence[0].toUpper();
    if (const QChar last = sentence.back(); last != QLatin1Char('.') && last != QLatin1Char('?') && last != QLatin1Char('!'))
        sentence += QLatin1Char('.');
    return sentence;
}

} // namespace Globals
