#include "windowmenu/BringAllToFrontMenuHandler.h"

#include "windowmenu/DBCModule.h"
#include "windowmenu/WindowList.h"

bool BringAllToFrontMenuHandler::Event_Action(NotifyingMenuItem &)
{
    return DBCModule::logged("BringAllToFrontMenuHandler.Action", [] {
        const QList<QWidget *> windows = WindowList::instance().frontToBack();
        if (windows.isEmpty())
            return true;
        // Raised from the back to the front: each ends directly behind the
        // one in front of it, and the frontmost on top.
        for (qsizetype i = windows.size() - 1; i >= 0; --i)
            windows.at(i)->raise();
        QWidget *front = windows.first();
        front->show();
        front->activateWindow();
        return true;
    });
}

void BringAllToFrontMenuHandler::Event_EnableMenu(NotifyingMenuItem &item)
{
    DBCModule::logged("BringAllToFrontMenuHandler.EnableMenu", [&] {
        if (WindowList::instance().count() >= 1)
            claim(item);
    });
}
