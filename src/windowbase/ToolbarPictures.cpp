#include "windowbase/ToolbarPictures.h"

#include "resources/Contrast.h"

#include <QAction>
#include <QEvent>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QToolBar>

namespace {

// A picture's colours are raised a little beyond 3:1 against the toolbar,
// so that they still stand at 3:1 where the style shades the background a
// few levels lighter (the top of a window's toolbar, a pushed button) and
// where neighbouring colours blend as a picture is scaled down.
constexpr double kRaisedTo = 3.3;

} // namespace

ToolbarPictures::ToolbarPictures(QToolBar *toolbar) : QObject(toolbar), toolbar_(toolbar)
{
    toolbar->installEventFilter(this);
}

ToolbarPictures *ToolbarPictures::of(QToolBar *toolbar)
{
    if (auto *pictures = toolbar->findChild<ToolbarPictures *>(QString(), Qt::FindDirectChildrenOnly))
        return pictures;
    return new ToolbarPictures(toolbar);
}

void ToolbarPictures::follow(QAction *button, const WindowControls::ToolbarItem &item)
{
    buttons_.emplace_back(button, item);
    show(button, item);
}

QIcon ToolbarPictures::icon(const WindowControls::ToolbarItem &item, const QPalette &palette, const QStyle &style)
{
    // The toolbar shows its window's colour; the buttons, when pushed or
    // under the pointer, their own. The lighter of the two is the one
    // against which a picture stands out the least.
    const QColor window = palette.color(QPalette::Window);
    const QColor button = palette.color(QPalette::Button);
    const QColor page = Contrast::luminance(window) >= Contrast::luminance(button) ? window : button;
    const bool dark = Contrast::isDarkPage(page);
    const auto drawn = [&](ResourceItems::Picture (*picture)()) {
        QImage image = ResourceItems::maskedCopy(picture(), item.mask());
        if (dark)
            image = Contrast::raised(image, page, kRaisedTo);
        return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
    };
    QIcon icon = drawn(item.icon);
    if (item.disabledIcon) {
        const QIcon off = drawn(item.disabledIcon);
        QStyleOption option(0);
        option.palette = palette;
        for (const QSize &size : off.availableSizes())
            icon.addPixmap(style.generatedIconPixmap(QIcon::Disabled, off.pixmap(size), &option), QIcon::Disabled);
    }
    return icon;
}

bool ToolbarPictures::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == toolbar_ && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)) {
        for (const auto &[button, item] : buttons_)
            if (button)
                show(button, item);
    }
    return QObject::eventFilter(watched, event);
}

void ToolbarPictures::show(QAction *button, const WindowControls::ToolbarItem &item) const
{
    button->setIcon(icon(item, toolbar_->palette(), *toolbar_->style()));
}
