/*
 * Builds and runs the window of stored unfound words. The constructor creates the controls, then
 * Event_Open fills the list from the settings and shows the window. A click on a row hands its
 * text to the new-entry window unless that window's mailer is busy. Clear List empties both the
 * stored list and the rows. The event filter catches resizes of the content area and lays the
 * controls out again, and closing stores the frame.
 */
#include "suggestions/UnfoundWD.h"

#include "platform/gui/SystemServices.h"
#include "resources/Locales.h"
#include "suggestions/EntryForm.h"
#include "suggestions/FormWidgets.h"
#include "suggestions/NewEntryWD.h"
#include "windowbase/FittedTexts.h"
#include "windowbase/WindowControls.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

UnfoundWD::UnfoundWD(const WindowServices &services) : ProgramWindow(this, services)
{
    setObjectName(QStringLiteral("UnfoundWD"));
    // The window is freed once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Locales::kUnfoundTITLE());
    installMenuBar();
    // The controls must exist before Event_Open, which sets the list's font and fills it.
    CreateControls();
    closeOnFileClose();
    Event_Open();
}

void UnfoundWD::CreateControls()
{
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    content->setMinimumSize(kWidth, kHeight);
    content->resize(kWidth, kHeight);
    // Watching the content area lets each of its resizes reach Event_Resized through eventFilter.
    content->installEventFilter(this);
    setCentralWidget(content);

    const QFont small = FormWidgets::smallFont(font());

    ListBoxUnfoundWords = new QListWidget(content);
    ListBoxUnfoundWords->setObjectName(QStringLiteral("ListBoxUnfoundWords"));
    // The list takes the whole width and all but a 26-pixel strip at the bottom, where the button
    // and the count sit: 350 - 26 = 324 pixels at the design size.
    ListBoxUnfoundWords->setGeometry(0, 0, kWidth, kHeight - 26);
    ListBoxUnfoundWords->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBoxUnfoundWords->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBoxUnfoundWords->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(ListBoxUnfoundWords, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { ListBoxUnfoundWords_CellClick(item); });

    ClearUnfoundedBTN = WindowControls::pushButton(content, "ClearUnfoundedBTN", Locales::kUnfoundedWordsClearListBTN(),
                                                   QRect(9, kHeight - 22, 90, 18));
    ClearUnfoundedBTN->setFont(small);
    ClearUnfoundedBTN->setFocusPolicy(Qt::NoFocus);
    connect(ClearUnfoundedBTN, &QPushButton::clicked, this, [this] { ClearUnfoundedBTN_Action(); });

    LabelShowWords = FormWidgets::label(content, QRect(107, kHeight - 21, 134, 16), QString(), small);
    LabelShowWords->setObjectName(QStringLiteral("LabelShowWords"));
    LabelShowWords->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FittedTexts::keepFitted(content);
}

void UnfoundWD::Event_Open()
{
    ListBoxUnfoundWords->setFont(FormWidgets::resultsFont(services_.settings, ListBoxUnfoundWords->font()));

    // The default frame: the content area at its design size, centred on
    // the main screen; then the stored frame when it is usable.
    layout()->activate();
    setGeometry(QRect(FormWidgets::centredOnMainScreen(minimumSize()), minimumSize()));
    restoreFrame(Settings::Frame::UnfoundWords);

    const QStringList words = services_.settings.unfoundWords();
    // std::min keeps first() from asking for more words than are stored: 12 stored words give 12
    // rows, 15000 give 10000.
    ListBoxUnfoundWords->addItems(words.first(std::min<qsizetype>(words.size(), kShownWords)));
    // The count covers the whole stored list, not just the rows shown.
    showCount(words.size());
    show();
}

void UnfoundWD::showCount(qsizetype stored)
{
    LabelShowWords->setText(EntryForm::countText(stored));
}

void UnfoundWD::ListBoxUnfoundWords_CellClick(QListWidgetItem *item)
{
    if (!item)
        return;
    // The new-entry window's mailer tells whether a suggestion is being sent.
    NewEntryWD *window = NewEntryWD::instance(services_);
    // A suggestion under way keeps the text it sends; the refused click
    // leaves no row selected.
    if (window->mailer().isBusy()) {
        system().beep();
        ListBoxUnfoundWords->setCurrentItem(nullptr);
        ListBoxUnfoundWords->clearSelection();
        return;
    }
    window->proposeHeadword(item->text());
}

void UnfoundWD::ClearUnfoundedBTN_Action()
{
    // The stored list and the rows are emptied together, so the window and the settings agree.
    services_.settings.setUnfoundWords({});
    ListBoxUnfoundWords->clear();
    showCount(0);
}

void UnfoundWD::Event_Resized()
{
    const QWidget *content = centralWidget();
    const int w = content->width();
    const int h = content->height();
    // At a height of 400 the list takes 374 pixels, the button moves to y 378 and the count to y
    // 379, each keeping its x.
    ListBoxUnfoundWords->setGeometry(0, 0, w, h - 26);
    // The button and the count keep their distance from the bottom edge.
    ClearUnfoundedBTN->move(ClearUnfoundedBTN->x(), h - 22);
    LabelShowWords->move(LabelShowWords->x(), h - 21);
}

bool UnfoundWD::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the content area are handled here; every event still goes on to the base
    // filter, so none is swallowed.
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        Event_Resized();
    return QMainWindow::eventFilter(watched, event);
}

void UnfoundWD::closeEvent(QCloseEvent *event)
{
    // The frame is stored while the window still exists, before closing frees it.
    storeFrame(Settings::Frame::UnfoundWords);
    QMainWindow::closeEvent(event);
}
