#pragma once

#include <QString>

#include <optional>

// Where the maker's web host is: the host that serves the versions file to
// the update check and the suggestion mailer.
namespace platform {

struct SiteAddress {
    QString host;
    quint16 port = 0;

    friend bool operator==(const SiteAddress &, const SiteAddress &) = default;
};

// The built-in host and port.
inline constexpr char kMakerHost[] = "dictionary.example.org";
inline constexpr quint16 kMakerPort = 80;

// The mail domain that receives suggestions (after the at sign).
inline constexpr char kMakerMailDomain[] = "dictionary.example.org";

// The versions file's path on the maker's host, without the leading "/".
inline constexpr char kVersionsFilePath[] = "version_checking/versions.txt";

// The User-Agent of the program's requests to the maker's host:
// "<product>/<version> (<language>)".
QString makerUserAgent(const QString &product, const QString &version, const QString &language);

// The maker's host and port: the built-in ones, unless the environment
// variable DICTIONARY_SITE holds "host:port", which replaces them. A value
// that is not of that form is ignored (with a warning) and the built-in
// address stays.
SiteAddress makerSite();

// "host:port" with a host of letters, digits, dots and hyphens and a decimal
// port from 1 to 65535; none for anything else.
std::optional<SiteAddress> parseSiteAddress(const QString &text);

} // namespace platform
