#include "platform/gui/SystemServices.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using platform::MessageRequest;
using platform::SystemServices;

namespace {

// The desktop's services with the browser and the alert replaced.
class BrowserlessServices : public SystemServices {
public:
    bool browserStarts = false;
    QList<QUrl> tried;
    QList<MessageRequest> messages;

    void showMessage(const MessageRequest &request) override { messages.append(request); }

protected:
    bool startBrowser(const QUrl &url) override
    {
        tried.append(url);
        return browserStarts;
    }
};

// What an alert showed, read while it runs and then dismissed.
struct ShownAlert {
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QString informativeText;
    QString button;
};

ShownAlert showAndDismiss(const MessageRequest &request)
{
    ShownAlert shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = {box->windowTitle(), box->icon(), box->text(), box->informativeText(),
                 box->defaultButton() ? box->defaultButton()->text() : QString()};
        box->accept();
    });
    poll.start(10);
    SystemServices desktop;
    desktop.showMessage(request);
    return shown;
}

} // namespace

TEST(SystemServices, OpeningALinkWithoutABrowserTellsTheUser)
{
    BrowserlessServices services;
    const QUrl url(QStringLiteral("https://www.example.org/search?q=Haus"));

    services.browserStarts = true;
    services.openUrl(url);
    EXPECT_EQ(services.tried, QList<QUrl>{url});
    EXPECT_TRUE(services.messages.isEmpty());

    services.browserStarts = false;
    services.openUrl(url);
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].message, QStringLiteral("No web browser could be started."));
    EXPECT_EQ(services.messages[0].explanation, url.toString());
    EXPECT_EQ(services.messages[0].alertType, 2);   // caution

    // The program's own text, once it has given one.
    const QString builtIn = SystemServices::noBrowserMessage();
    SystemServices::setNoBrowserMessage(QStringLiteral("Kein Browser."));
    services.openUrl(url);
    SystemServices::setNoBrowserMessage(builtIn);
    ASSERT_EQ(services.messages.size(), 2);
    EXPECT_EQ(services.messages[1].message, QStringLiteral("Kein Browser."));
}

TEST(SystemServices, AlertsCarryTheProgramsNameAndTheMacAlertTypesIcon)
{
    const QString savedName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("English-German Dictionary"));
    struct Case {
        int alertType;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {0, QMessageBox::Critical},      // stop
        {1, QMessageBox::Information},   // note
        {2, QMessageBox::Warning},       // caution
        {3, QMessageBox::NoIcon},        // plain
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.alertType);
        MessageRequest request;
        request.message = QStringLiteral("Sorry, Valentina was not initialized.");
        request.explanation = QStringLiteral("Please try to open the application again. (0)");
        request.alertType = c.alertType;
        request.defaultButton = c.alertType == 0 ? QStringLiteral("Quit") : QString();
        const ShownAlert shown = showAndDismiss(request);
        EXPECT_EQ(shown.title, QStringLiteral("English-German Dictionary"));
        EXPECT_EQ(shown.icon, c.icon);
        EXPECT_EQ(shown.text, request.message);
        EXPECT_EQ(shown.informativeText, request.explanation);
        EXPECT_EQ(shown.button, c.alertType == 0 ? QStringLiteral("Quit") : QStringLiteral("OK"));
    }
    QGuiApplication::setApplicationDisplayName(savedName);
}
