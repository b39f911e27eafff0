#pragma once

#include "windowmenu/ProgramWindow.h"
#include "windowmenu/SingleWindow.h"

#include <QWidget>

// The mini window that stands in for the iconized main window: a click on
// it asks for the main window back (restoreRequested) and closes it.
// Closing it stores its place.
class IconizeWindow : public QWidget, public ProgramWindow, public SingleWindow<IconizeWindow> {
    Q_OBJECT
signals:
    void restoreRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend SingleWindow<IconizeWindow>;
    explicit IconizeWindow(const WindowServices &services);
};
