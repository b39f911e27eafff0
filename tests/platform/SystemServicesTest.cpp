/*
 * Checks that opening a link first tries the browser through the overridable startBrowser and,
 * only when that fails, sends one caution message naming the link through the overridable
 * showMessage. It also checks that the no-browser text can be replaced for the whole program.
 * BrowserlessServices records both hooks instead of acting, so the test reads what was tried and
 * what would have been shown. The second test puts real alerts on screen through a test-support
 * helper and compares their title, icon, texts and button for each alert type and dialog icon.
 */
#include "platform/gui/SystemServices.h"
#include "support/ShownAlert.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

using platform::AlertType;
using platform::DialogIcon;
using platform::MessageRequest;
using platform::SystemServices;

namespace {

// The desktop's services with the browser and the alert replaced.
class BrowserlessServices : public SystemServices {
public:
    // browserStarts decides what startBrowser answers, so one object can take both the success
    // path and the failure path of openUrl.
    bool browserStarts = false;
    QList<QUrl> tried;
    QList<MessageRequest> messages;

    void showMessage(const MessageRequest &request) override { messages.append(request); }

protected:
    // Each openUrl call is expected to come through here exactly once, so tried holds one entry
    // per attempt.
    bool startBrowser(const QUrl &url) override
    {
        tried.append(url);
        return browserStarts;
    }
};

} // namespace

TEST(SystemServices, OpeningALinkWithoutABrowserTellsTheUser)
{
    BrowserlessServices services;
    const QUrl url(QStringLiteral("https://www.example.org/search?q=Haus"));

    services.browserStarts = true;
    services.openUrl(url);
    EXPECT_EQ(services.tried, QList<QUrl>{url});
    EXPECT_TRUE(services.messages.isEmpty());

    // With a failing browser, openUrl must add exactly one message whose explanation is the link's
    // text, so the user can copy it.
    services.browserStarts = false;
    services.openUrl(url);
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].message, QStringLiteral("No web browser could be started."));
    EXPECT_EQ(services.messages[0].explanation, url.toString());
    EXPECT_EQ(services.messages[0].icon, platform::MessageIcon(AlertType::Caution));

    // The program's own text, once it has given one.
    const QString builtIn = SystemServices::noBrowserMessage();
    // The message is static and so shared by every SystemServices; it is put back before the
    // assertions, because a failing ASSERT returns at once and would otherwise leave the replaced
    // text for later tests.
    SystemServices::setNoBrowserMessage(QStringLiteral("Kein Browser."));
    services.openUrl(url);
    SystemServices::setNoBrowserMessage(builtIn);
    ASSERT_EQ(services.messages.size(), 2);
    EXPECT_EQ(services.messages[1].message, QStringLiteral("Kein Browser."));
}

// The standard alert's types and the message dialog's icons are numbered
// apart; each shows its own icon.
TEST(SystemServices, AlertsCarryTheProgramsNameAndTheIconOfTheirTypeOrIcon)
{
    // The display name is application-wide and becomes the alert's title, so it is saved here and
    // restored after the loop.
    const QString savedName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("English-German Dictionary"));
    struct Case {
        platform::MessageIcon icon;
        QMessageBox::Icon shown;
    };
    const Case cases[] = {
        {AlertType::Stop, QMessageBox::Critical},      {AlertType::Note, QMessageBox::Information},
        {AlertType::Caution, QMessageBox::Warning},    {AlertType::Plain, QMessageBox::NoIcon},
        {DialogIcon::Note, QMessageBox::Information},  {DialogIcon::Caution, QMessageBox::Warning},
        {DialogIcon::Stop, QMessageBox::Critical},     {DialogIcon::Question, QMessageBox::Question},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.icon));
        MessageRequest request;
        request.message = QStringLiteral("Sorry, Valentina was not initialized.");
        request.explanation = QStringLiteral("Please try to open the application again. (0)");
        request.icon = c.icon;
        // Only the Critical cases name a default button ("Quit"); the others leave it null, and
        // the shown alert then offers "OK".
        const bool quit = c.shown == QMessageBox::Critical;
        request.defaultButton = quit ? QStringLiteral("Quit") : QString();
        const testsupport::ShownAlert shown = testsupport::showAndDismiss(request);
        EXPECT_EQ(shown.title, QStringLiteral("English-German Dictionary"));
        EXPECT_EQ(shown.icon, c.shown);
        EXPECT_EQ(shown.text, request.message);
        EXPECT_EQ(shown.informativeText, request.explanation);
        EXPECT_EQ(shown.button, quit ? QStringLiteral("Quit") : QStringLiteral("OK"));
    }
    QGuiApplication::setApplicationDisplayName(savedName);
}
