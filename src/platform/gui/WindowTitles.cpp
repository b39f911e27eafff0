#include "platform/gui/WindowTitles.h"

#include "platform/gui/FramedWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// Gives the desktop a blank title for every framed window of the program
// whose own title is empty, as it is shown and whenever its title changes.
class BlankTitles : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::WindowTitleChange) && watched->isWidgetType())
            blankIfUntitled(static_cast<QWidget *>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    static void blankIfUntitled(QWidget *widget)
    {
        if (!isFramedWindow(widget) || !widget->windowTitle().isEmpty())
            return;
        // The widget keeps its empty title; only its native window, which
        // the desktop reads, gets a space.
        if (QWindow *window = widget->windowHandle(); window && window->title().isEmpty())
            window->setTitle(QStringLiteral(" "));
    }
};

} // namespace

void keepEmptyTitlesBlank()
{
    static QPointer<BlankTitles> installed;
    if (installed || !qApp)
        return;
    installed = new BlankTitles(qApp);
    qApp->installEventFilter(installed);
}

} // namespace platform
