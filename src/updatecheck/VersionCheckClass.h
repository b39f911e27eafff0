#pragma once

#include "platform/net/HttpExchange.h"

#include <QObject>
#include <QString>

// One update check: asks the maker's host for its versions file, reads the
// record of the product's edition and language and reports exactly one
// outcome: CallUpdateAvailable() when the record names a newer version, or
// CallError(code) with one of the codes below or a socket failure code of
// platform::netcode (100 and up).
//
// The caller fills in the product properties and calls CallCheckForUpdate().
// The site properties may stay empty or 0; the check then uses the maker's
// host and port (platform::makerSite()), the path of the versions file
// (platform::kVersionsFilePath) and a deadline of 45 s for the whole exchange.
class VersionCheckClass : public QObject {
    Q_OBJECT
public:
    // The check's own outcome codes.
    static constexpr int kNoReply = -1;         // no usable reply in time
    static constexpr int kNoUpdate = 0;         // the version is not newer
    static constexpr int kVersionFileError = 1; // the record cannot be read

    explicit VersionCheckClass(QObject *parent = nullptr);

    QString siteAddress;         // path of the versions file, without the leading "/"
    QString siteHost;
    QString productName;         // sent in the User-Agent
    QString productVersion;      // sent in the User-Agent and compared with the file
    QString productLocalization; // the language whose record is read
    int sitePort = 0;
    QString productTag;          // the edition's section in the file
    QString updateVersion;       // results, set by a record that was read
    QString updateURL;
    QString updateText;
    int siteTimeout = 0;         // the whole exchange's deadline, in ms
    QString updateTitle;

    // Fills in the empty site properties and starts the check; returns at
    // once. A check already under way is dropped without an outcome.
    void CallCheckForUpdate();

    bool isRunning() const { return exchange_.isRunning(); }

    // Ends the check under way; no outcome follows (a window that closes
    // while its check runs calls it).
    void abort() { exchange_.abort(); }

    // The request for the current properties.
    QByteArray request() const;

    // The text of an outcome code as the update page shows it.
    static QString errorText(int code);

signals:
    void CallError(int code);
    void CallUpdateAvailable();

private:
    void readReply(const QByteArray &body);

    platform::HttpExchange exchange_;
};
