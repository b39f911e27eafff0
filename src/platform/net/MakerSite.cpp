/*
 * Works out where the program's site is and how its requests identify themselves. The address is
 * the built-in host and port unless the DICTIONARY_SITE environment variable holds a well-formed
 * host:port.
 */
#include "platform/net/MakerSite.h"

#include <QtGlobal>

namespace platform {

namespace {

// Accepts only ASCII letters, digits, dots and hyphens, at most 253 characters, not starting with
// a hyphen; labels and their lengths are not checked.
bool isHostName(const QString &host)
{
    if (host.isEmpty() || host.size() > 253 || host.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : host) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
            || u == '.' || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

std::optional<SiteAddress> parseSiteAddress(const QString &text)
{
    // The last colon splits host from port, so a host containing a colon of its own fails the host
    // check.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const QString host = text.left(colon);
    const QString portText = text.mid(colon + 1);
    // At most five digits keeps the running value far from int overflow; for example "99999" is
    // built in full and then rejected as above 65535, and "0" is rejected as below 1.
    if (!isHostName(host) || portText.isEmpty() || portText.size() > 5)
        return std::nullopt;
    int port = 0;
    for (const QChar c : portText) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        port = port * 10 + (c.unicode() - '0');
    }
    if (port < 1 || port > 65535)
        return std::nullopt;
    return SiteAddress{host, static_cast<quint16>(port)};
}

QString makerUserAgent(const QString &product, const QString &version, const QString &language)
{
    // For example, product P, version 2.1 and language en give "P/2.1 (en)".
    return product + QLatin1Char('/') + version + QStringLiteral(" (") + language + QLatin1Char(')');
}

SiteAddress makerSite()
{
    const SiteAddress builtIn{QString::fromLatin1(kMakerHost), kMakerPort};
    // An unset variable quietly keeps the built-in site, while a set but malformed value, even an
    // empty one, logs a warning first.
    if (!qEnvironmentVariableIsSet("DICTIONARY_SITE"))
        return builtIn;
    const QString value = qEnvironmentVariable("DICTIONARY_SITE");
    if (const std::optional<SiteAddress> site = parseSiteAddress(value))
        return *site;
    qWarning("DICTIONARY_SITE=\"%s\" is not of the form host:port; using %s:%u", qPrintable(value),
             kMakerHost, unsigned{kMakerPort});
    return builtIn;
}

} // namespace platform
