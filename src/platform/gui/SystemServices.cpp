#include "platform/gui/SystemServices.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {
SystemServices *installed = nullptr;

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
    request.explanation = url.toString();
    request.alertType = 2;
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
    switch (request.alertType) {
    case 0: box.setIcon(QMessageBox::Critical); break;
    case 1: box.setIcon(QMessageBox::Information); break;
    case 2: box.setIcon(QMessageBox::Warning); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    box.setText(request.message);
    box.setInformativeText(request.explanation);
    QPushButton *ok = box.addButton(QMessageBox::Ok);
    if (!request.defaultButton.isEmpty())
        ok->setText(request.defaultButton);
    box.setDefaultButton(ok);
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

SystemServices &SystemServices::current()
{
    static SystemServices desktop;
    return installed ? *installed : desktop;
}

void SystemServices::install(SystemServices *services)
{
    installed = services;
}

} // namespace platform
