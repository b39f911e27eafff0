#pragma once

#include <QObject>
#include <QString>

// The update check started from the File menu. (A first version: the
// request to the maker's versions file comes later; until then the check
// ends at once with the error report.)
class MenuVersionChecker : public QObject {
    Q_OBJECT
public:
    explicit MenuVersionChecker(QObject *parent = nullptr);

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
};
