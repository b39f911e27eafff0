/*
 * Builds a label's text as the caption, two CRs and the address, and reads those fields back.
 * clickOnLabel() combines hasLink() and openableLink() to decide whether a click opens the
 * address, beeps, or does nothing.
 */
#include "links/LinkLabel.h"

namespace links {

namespace {
constexpr QChar kCR = u'\r';
}

LinkLabel LinkLabel::fromFile(const LinkFile &file)
{
    // Example: caption "A" and address "B" give "A\r\rB". Field 0 is "A", field 1 is empty and
    // field 2 is "B".
    return LinkLabel{file.caption + kCR + kCR + file.address, file.toolTip};
}

QString linkCaption(const QString &labelText)
{
    return labelText.section(kCR, 0, 0);
}

QString linkAddress(const QString &labelText)
{
    return labelText.section(kCR, 2, 2);
}

QUrl openableLink(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    // An address that does not parse is refused, and so is one without a host, such as "http:foo".
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QString scheme = url.scheme();   // QUrl keeps schemes in lower case
    if (scheme != u"http" && scheme != u"https")
        return {};
    return url;
}

bool hasLink(int index, const QString &labelText)
{
    return index >= 1 && index <= kLinkSlots && !labelText.isEmpty();
}

LinkClick clickOnLabel(int index, const QString &labelText)
{
    if (!hasLink(index, labelText))
        return {};
    const QUrl url = openableLink(linkAddress(labelText));
    if (url.isEmpty())
        return {LinkClick::Action::Beep, {}};
    return {LinkClick::Action::Open, url};
}

} // namespace links
