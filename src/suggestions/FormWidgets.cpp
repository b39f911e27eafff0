#include "suggestions/FormWidgets.h"

#include "platform/gui/SystemServices.h"
#include "prefs/Settings.h"
#include "suggestions/SuggestionMailer.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace FormWidgets {

QFont smallFont(const QFont &base)
{
    QFont small = base;
    if (small.pointSizeF() > 0)
        small.setPointSizeF(std::max(7.0, small.pointSizeF() - 2));
    return small;
}

QFont resultsFont(const Settings *settings, const QFont &fallback)
{
    QFont font = fallback;
    if (!settings)
        return font;
    if (const QString name = settings->resultsFont(); !name.isEmpty())
        font.setFamily(name);
    if (const int size = settings->resultsSize(); size > 0)
        font.setPixelSize(size);
    return font;
}

QPoint centredOnMainScreen(const QSize &size)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect area = screen->availableGeometry();
    return {area.left() + std::max(0, (area.width() - size.width()) / 2),
            area.top() + std::max(0, (area.height() - size.height()) / 2)};
}

QLabel *label(QWidget *parent, const QRect &geometry, const QString &text, const QFont &font, const QColor &colour)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(geometry);
    l->setFont(font);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

void driveMailer(SuggestionMailer *mailer, QPushButton *submitButton, platform::SystemServices &system,
                 std::function<void()> sent)
{
    QObject::connect(mailer, &SuggestionMailer::Sent, submitButton, std::move(sent));
    QObject::connect(mailer, &SuggestionMailer::Failed, submitButton,
                     [submitButton, &system](SuggestionMailer::Failure failure, const QString &message,
                                             const QString &explanation) {
                         submitButton->setEnabled(true);
                         platform::MessageRequest request;
                         request.message = message;
                         request.explanation = explanation;
                         // The question for a missing connection, caution for
                         // the rest.
                         request.icon = failure == SuggestionMailer::Failure::NotConnected
                             ? platform::DialogIcon::Question
                             : platform::DialogIcon::Caution;
                         request.defaultButton = QStringLiteral("OK");
                         // The alert waits for the user: it is not shown
                         // from within the mailer's report.
                         QTimer::singleShot(0, submitButton, [&system, request] { system.showMessage(request); });
                     });
}

void submit(SuggestionMailer *mailer, QPushButton *submitButton, const Suggestion &suggestion)
{
    if (mailer->submit(suggestion))
        disable(submitButton);
}

void disable(QPushButton *button)
{
    if (button->hasFocus())
        button->parentWidget()->setFocus();
    button->setEnabled(false);
}

} // namespace FormWidgets
