#include "windowmenu/IconizeWindow.h"

#include "app/App.h"
#include "mainwindow/MainWindow.h"
#include "prefs/PrefKeys.h"

#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPointer<IconizeWindow> theWindow;
} // namespace

IconizeWindow *IconizeWindow::instance()
{
    if (!theWindow) {
        theWindow = new IconizeWindow;
        if (App *app = App::instance())
            app->chiusura = true;
    }
    return theWindow;
}

IconizeWindow *IconizeWindow::existing()
{
    return theWindow;
}

IconizeWindow::IconizeWindow() : QWidget(nullptr, Qt::Tool)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("IconizeWindow"));
    auto *layout = new QVBoxLayout(this);
    auto *button = new QPushButton(this);
    if (App *app = App::instance(); app && app->AppType)
        button->setText(app->AppType->ApplicationName);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this] {
        if (MainWindow *main = MainWindow::existing())
            main->Show();
        close();
    });
    if (App *app = App::instance(); app && app->prefs) {
        const int top = app->prefs->getIntValue(QString::fromLatin1(PrefKeys::kICONtop));
        if (top > 0)
            move(app->prefs->getIntValue(QString::fromLatin1(PrefKeys::kICONleft)), top);
    }
}

void IconizeWindow::closeEvent(QCloseEvent *event)
{
    if (App *app = App::instance(); app && app->prefs) {
        app->prefs->setValue(QString::fromLatin1(PrefKeys::kICONtop), pos().y());
        app->prefs->setValue(QString::fromLatin1(PrefKeys::kICONleft), pos().x());
    }
    QWidget::closeEvent(event);
}
