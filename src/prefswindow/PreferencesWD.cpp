#include "prefswindow/PreferencesWD.h"

#include "app/App.h"
#include "resources/Locales.h"

#include <QDialogButtonBox>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QPointer<PreferencesWD> theWindow;
} // namespace

PreferencesWD *PreferencesWD::instance()
{
    if (!theWindow)
        theWindow = new PreferencesWD;
    return theWindow;
}

PreferencesWD::PreferencesWD()
{
    setObjectName(QStringLiteral("PreferencesWD"));
    setAttribute(Qt::WA_DeleteOnClose);
    App *app = App::instance();
    setWindowTitle(app && app->AppType ? app->AppType->addAppName(Locales::kPreferencesWDTitle())
                                       : Locales::kPreferencesWDTitle());
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
