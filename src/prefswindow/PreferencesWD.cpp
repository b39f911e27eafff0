#include "prefswindow/PreferencesWD.h"

#include "resources/AppTypeConst.h"
#include "resources/Locales.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

PreferencesWD::PreferencesWD(const WindowServices &services) : ProgramWindow(this, services)
{
    setObjectName(QStringLiteral("PreferencesWD"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(services.edition ? services.edition->addAppName(Locales::kPreferencesWDTitle())
                                    : Locales::kPreferencesWDTitle());
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
