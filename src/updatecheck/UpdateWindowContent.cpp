/*
 * Computes the update window's text, download address, button width and icon sequence as plain
 * functions, with no window involved.
 */
#include "updatecheck/UpdateWindowContent.h"

#include <QRegularExpression>

namespace updatewindow {

QString normalizeLineBreaks(const QString &text)
{
    // CR LF is tried before a lone CR, so it becomes one line feed, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n\r|\r"));
    QString normalized = text;
    normalized.replace(lineBreak, QStringLiteral("\n"));
    return normalized;
}

std::optional<QUrl> downloadAddress(const QString &url)
{
    // StrictMode makes a malformed address invalid instead of corrected; a relative path has no
    // host and is refused.
    const QUrl address(url.trimmed(), QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty())
        return std::nullopt;
    const QString scheme = address.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return std::nullopt;
    return address;
}

int disableButtonWidth(const QString &interfaceLanguage)
{
    if (interfaceLanguage == QLatin1String("German") || interfaceLanguage == QLatin1String("Spanish"))
        return kDisableButtonWideWidth;
    return kDisableButtonWidth;
}

Icon nextIcon(Icon current)
{
    // Application and Update2 both lead to Update1.
    return current == Icon::Update1 ? Icon::Update2 : Icon::Update1;
}

} // namespace updatewindow
