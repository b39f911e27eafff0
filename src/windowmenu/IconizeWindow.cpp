#include "windowmenu/IconizeWindow.h"

#include "resources/AppTypeConst.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>

IconizeWindow::IconizeWindow(const WindowServices &services)
    : QWidget(nullptr, Qt::Tool), ProgramWindow(this, services)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("IconizeWindow"));
    auto *layout = new QVBoxLayout(this);
    auto *button = new QPushButton(this);
    if (services.edition)
        button->setText(services.edition->ApplicationName);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this] {
        emit restoreRequested();
        close();
    });
    restoreFrame(Settings::Frame::MiniWindow);
}

void IconizeWindow::closeEvent(QCloseEvent *event)
{
    storeFrame(Settings::Frame::MiniWindow);
    QWidget::closeEvent(event);
}
