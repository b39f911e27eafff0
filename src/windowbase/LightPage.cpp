/*
 * Gives a widget black text on a white page by setting two roles in a copy of its palette; views
 * and windows differ only in which roles are set.
 */
#include "windowbase/LightPage.h"

#include <QPalette>
#include <QWidget>

namespace LightPage {

namespace {

void setColours(QWidget *widget, QPalette::ColorRole pageRole, QPalette::ColorRole textRole)
{
    QPalette p = widget->palette();
    p.setColor(pageRole, page());
    p.setColor(textRole, text());
    // The copy's changes reach the widget only once it is set back.
    widget->setPalette(p);
}

} // namespace

QColor page()
{
    return Qt::white;
}

QColor text()
{
    return Qt::black;
}

void setOnView(QWidget *view)
{
    setColours(view, QPalette::Base, QPalette::Text);
}

void setOnWindow(QWidget *window)
{
    setColours(window, QPalette::Window, QPalette::WindowText);
}

} // namespace LightPage
