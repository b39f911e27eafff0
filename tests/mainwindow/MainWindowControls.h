#pragma once

#include "mainwindow/MainWindow.h"
#include "mainwindow/PanelLabel.h"
#include "mainwindow/SafePopupMenu.h"
#include "mainwindow/SelectAllEditField.h"
#include "mainwindow/Select_Clicked_Word.h"
#include "support/Controls.h"

#include <QAction>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

// The main window's controls, found by their object names as a user's
// script would find them.
namespace mwcontrols {

using testsupport::control;

inline Select_Clicked_Word *resultsView(const MainWindow *w)
{
    return control<Select_Clicked_Word>(w, QStringLiteral("MainFLD"));
}
inline SelectAllEditField *searchField(const MainWindow *w)
{
    return control<SelectAllEditField>(w, QStringLiteral("FindWordFLD"));
}
inline QComboBox *kindPopup(const MainWindow *w)
{
    return control<QComboBox>(w, QStringLiteral("kindOfSearchPOP"));
}
inline SafePopupMenu *booksPopup(const MainWindow *w)
{
    return control<SafePopupMenu>(w, QStringLiteral("chooseDictFilePOP"));
}
inline QToolButton *triangle(const MainWindow *w)
{
    return control<QToolButton>(w, QStringLiteral("AbbreviationsTRIANGLE"));
}
inline QProgressBar *busyArrows(const MainWindow *w)
{
    return control<QProgressBar>(w, QStringLiteral("WorkingARROWS"));
}
inline QPushButton *findButton(const MainWindow *w)
{
    return control<QPushButton>(w, QStringLiteral("FindBTN"));
}
inline QToolBar *toolbar(const MainWindow *w)
{
    return control<QToolBar>(w, QStringLiteral("ToolbarDict"));
}
inline QWidget *controlGroup(const MainWindow *w)
{
    return control<QWidget>(w, QStringLiteral("controlGROUP"));
}
// 0: the status label; 1 to 12: the links.
inline PanelLabel *panelLabel(const MainWindow *w, int i)
{
    return control<PanelLabel>(w, QStringLiteral("AbbreviationsTEXT%1").arg(i));
}
inline QAction *toolItem(const MainWindow *w, const char *name)
{
    return control<QAction>(w, QString::fromLatin1(name));
}

// The toolbar's height while it is shown, 0 while it is hidden.
inline int toolbarHeight(const MainWindow *w)
{
    const QToolBar *bar = toolbar(w);
    return bar->isHidden() ? 0 : bar->height();
}
// What stands above the content: a menu bar in the window and a shown
// toolbar.
inline int barsHeight(const MainWindow *w)
{
    return w->height() - w->centralWidget()->height();
}

} // namespace mwcontrols
