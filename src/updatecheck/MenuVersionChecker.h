#pragma once

#include "platform/gui/SystemServices.h"

#include <QObject>
#include <QString>

class Settings;

// The update check started from the File menu. The request to the maker's
// versions file is not built yet: the check ends at once with the error
// report. Every outcome stores the time of the check and hands the message
// the user reads to whoever started the check (finished), which also clears
// the flag of a running check.
class MenuVersionChecker : public QObject {
    Q_OBJECT
public:
    explicit MenuVersionChecker(Settings *settings, QObject *parent = nullptr);

    QString productLocalization;
    QString productName;
    QString productTag;
    QString productVersion;

    // Starts the check and returns at once; the outcome arrives later
    // through CallError or CallUpdateAvailable. The checker deletes itself
    // when it has reported.
    void CallCheckForUpdate();

    void CallError(int code);
    void CallUpdateAvailable();

signals:
    // The check ended; the message is empty when there is nothing to say.
    void finished(const platform::MessageRequest &message);

private:
    Settings *settings_;
};
