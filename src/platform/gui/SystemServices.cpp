/*
 * Implements the desktop services with Qt. Beeps, the clipboard, modal dialogs and modifier keys
 * go straight to the Qt application classes. openUrl tries the browser through the overridable
 * startBrowser() and, on failure, builds a caution alert that goes through the overridable
 * showMessage(), so a subclass can intercept either step. The no-browser message is a single
 * function-local static shared by every instance.
 */
#include "platform/gui/SystemServices.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

// Maps the standard alert types to Qt's icons; the return after the switch covers a value outside
// the enumerators.
QMessageBox::Icon qtIcon(AlertType type)
{
    switch (type) {
    case AlertType::Stop: return QMessageBox::Critical;
    case AlertType::Note: return QMessageBox::Information;
    case AlertType::Caution: return QMessageBox::Warning;
    case AlertType::Plain: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// Does the same for the message dialog's icons, where Question gets Qt's own question icon.
QMessageBox::Icon qtIcon(DialogIcon icon)
{
    switch (icon) {
    case DialogIcon::Note: return QMessageBox::Information;
    case DialogIcon::Caution: return QMessageBox::Warning;
    case DialogIcon::Stop: return QMessageBox::Critical;
    case DialogIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Holding the text in a function-local static gives it its English default on first use and lets
// setNoBrowserMessage replace it for every later alert.
QString &noBrowserText()
{
    static QString text = QStringLiteral("No web browser could be started.");
    return text;
}
} // namespace

SystemServices::~SystemServices() = default;

void SystemServices::beep()
{
    QApplication::beep();
}

void SystemServices::openUrl(const QUrl &url)
{
    if (startBrowser(url))
        return;
    MessageRequest request;
    request.message = noBrowserMessage();
    // The URL goes below the message so the user can open it by hand.
    request.explanation = url.toString();
    request.icon = AlertType::Caution;
    showMessage(request);
}

bool SystemServices::startBrowser(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

void SystemServices::setNoBrowserMessage(const QString &message)
{
    noBrowserText() = message;
}

QString SystemServices::noBrowserMessage()
{
    return noBrowserText();
}

void SystemServices::showMessage(const MessageRequest &request)
{
    QMessageBox box;
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
    // std::visit calls the qtIcon overload that matches whichever enum the variant holds.
    box.setIcon(std::visit([](auto icon) { return qtIcon(icon); }, request.icon));
    box.setText(request.message);
    box.setInformativeText(request.explanation);
    // The alert has only this one button; an empty caption keeps Qt's standard OK text.
    QPushButton *ok = box.addButton(QMessageBox::Ok);
    if (!request.defaultButton.isEmpty())
        ok->setText(request.defaultButton);
    box.setDefaultButton(ok);
    // Blocks in a nested event loop until dismissed; the result code is not used.
    box.exec();
}

QString SystemServices::clipboardText() const
{
    return QApplication::clipboard()->text();
}

void SystemServices::setClipboardText(const QString &text)
{
    QApplication::clipboard()->setText(text);
}

int SystemServices::execModal(QDialog *dialog)
{
    return dialog->exec();
}

Qt::KeyboardModifiers SystemServices::keyboardModifiers() const
{
    return QGuiApplication::queryKeyboardModifiers();
}

} // namespace platform
