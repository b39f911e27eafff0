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
} // namespace

SystemServices::~SystemServices() = default;

void SystemServices::beep()
{
    QApplication::beep();
}

void SystemServices::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

void SystemServices::showMessage(const MessageRequest &request)
{
    QMessageBox box;
    switch (request.alertType) {
    case 1: box.setIcon(QMessageBox::Warning); break;
    case 2: box.setIcon(QMessageBox::Critical); break;
    default: box.setIcon(QMessageBox::Information); break;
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
