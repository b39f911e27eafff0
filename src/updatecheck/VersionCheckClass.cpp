/*
 * Runs one update check over an HTTP exchange. CallCheckForUpdate fills any empty site properties
 * with defaults, drops a running exchange and starts a GET built by request(). The exchange's
 * replied signal leads to readReply, and its failed signal is forwarded unchanged as the CallError
 * signal. readReply parses the versions file, stores the record's four values in the update
 * properties and emits CallUpdateAvailable or CallError. errorText turns any outcome code into its
 * localized message.
 */
#include "updatecheck/VersionCheckClass.h"

#include "platform/net/MakerSite.h"
#include "platform/net/SocketErrorCodes.h"
#include "resources/Locales.h"
#include "updatecheck/VersionsFile.h"

VersionCheckClass::VersionCheckClass(QObject *parent) : QObject(parent)
{
    connect(&exchange_, &platform::HttpExchange::replied, this, &VersionCheckClass::readReply);
    connect(&exchange_, &platform::HttpExchange::failed, this, &VersionCheckClass::CallError);
}

void VersionCheckClass::CallCheckForUpdate()
{
    // Host and port come as a pair from makerSite(), but a port the caller set is kept even when
    // the host is taken from there.
    if (siteHost.isEmpty()) {
        const platform::SiteAddress site = platform::makerSite();
        siteHost = site.host;
        if (sitePort == 0)
            sitePort = site.port;
    }
    // This is also reached when the caller gave a host but left the port at 0, so that host still
    // gets kMakerPort.
    if (sitePort == 0)
        sitePort = platform::kMakerPort;
    if (siteAddress.isEmpty())
        siteAddress = QString::fromLatin1(platform::kVersionsFilePath);
    if (siteTimeout == 0)
        siteTimeout = platform::HttpExchange::kDefaultDeadlineMs;

    exchange_.abort();
    // The deadline is set again on each call, so a changed siteTimeout applies from the next check
    // on.
    exchange_.setDeadlineMs(siteTimeout);
    // request() is built now from the properties as they stand, including the host and path filled
    // in above.
    exchange_.start(siteHost, static_cast<quint16>(sitePort), request());
}

QByteArray VersionCheckClass::request() const
{
    // The User-Agent carries name, version and localization as they are at the moment of the call.
    return platform::httpGetRequest(siteAddress, siteHost,
                                    platform::makerUserAgent(productName, productVersion, productLocalization));
}

void VersionCheckClass::readReply(const QByteArray &body)
{
    const std::optional<versionsfile::UpdateRecord> record =
        versionsfile::readUpdateRecord(body, productTag, productLocalization);
    // A missing record and a version that is not a plain number both leave newer empty and end in
    // kVersionFileError. A lastversion of "903" against a productVersion of "902" gives true;
    // "902" against "902" gives false.
    const std::optional<bool> newer =
        record ? versionsfile::isNewerVersion(record->lastversion, productVersion.toUtf8()) : std::nullopt;
    if (!newer) {
        emit CallError(kVersionFileError);
        return;
    }
    // The results are stored only once both checks pass, and before either signal, so a handler of
    // CallUpdateAvailable or of CallError(kNoUpdate) can read them.
    updateVersion = versionsfile::text(record->lastversion);
    updateURL = versionsfile::text(record->downloadurl);
    updateTitle = versionsfile::text(record->titletext);
    updateText = versionsfile::text(record->infotext);
    // An equal or older version is reported as CallError(kNoUpdate), so every parsed reply ends in
    // exactly one signal.
    if (*newer)
        emit CallUpdateAvailable();
    else
        emit CallError(kNoUpdate);
}

QString VersionCheckClass::errorText(int code)
{
    switch (code) {
    case kNoReply: return Locales::kPrefWDErrMsg1TEXT();
    case kNoUpdate: return Locales::kPrefWDErrMsg2TEXT();
    case kVersionFileError: return Locales::kPrefWDErrMsg3TEXT();
    case platform::netcode::kResource: return Locales::kPrefWDErrMsg4TEXT();
    case platform::netcode::kRefused: return Locales::kPrefWDErrMsg5TEXT();
    case platform::netcode::kHostNotFound: return Locales::kPrefWDErrMsg6TEXT();
    case platform::netcode::kNetwork: return Locales::kPrefWDErrMsg7TEXT();
    // A code without a case gets the general message with the number appended: code 250 gives that
    // text followed by "(250)".
    default: return Locales::kPrefWDErrMsg8TEXT() + QStringLiteral("(%1)").arg(code);
    }
}
