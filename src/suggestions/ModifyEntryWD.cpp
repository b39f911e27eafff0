#include "suggestions/ModifyEntryWD.h"

#include "windowmenu/MenuNames.h"

ModifyEntryWD::ModifyEntryWD(const WindowServices &services) : ProgramWindow(this, services)
{
    setObjectName(QStringLiteral("ModifyEntryWD"));
    setAttribute(Qt::WA_DeleteOnClose);
    installMenuBar();
    menuHandlers().add(MenuName::MenuFileClose, [this] {
        close();
        return true;
    });
}
