#include "suggestions/ModifyEntryWD.h"

#include "app/App.h"
#include "platform/gui/MenuDispatcher.h"

#include <QPointer>

namespace {
QPointer<ModifyEntryWD> theWindow;
} // namespace

ModifyEntryWD *ModifyEntryWD::instance()
{
    if (!theWindow)
        theWindow = new ModifyEntryWD;
    return theWindow;
}

ModifyEntryWD *ModifyEntryWD::existing()
{
    return theWindow;
}

ModifyEntryWD::ModifyEntryWD()
{
    setObjectName(QStringLiteral("ModifyEntryWD"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (App *app = App::instance())
        app->menuDispatcher().installMenuBar(this);
    menuHandlers().add(QStringLiteral("MenuFileClose"), [this] {
        close();
        return true;
    });
}
