/*
 * Builds the new-entry window on the shared suggestion form, adds a book popup and a button for
 * the example window, and turns the fields into a NewEntry suggestion for its own mailer. Opening
 * shows the window, then creates and fills the example window with a sample for the chosen book.
 * Changing the book refills the example while it is visible, and closing the example re-enables
 * its button. A close, a Cancel or a sent suggestion also closes the example window, and only a
 * close that goes through stores the window's frame.
 */
#include "suggestions/NewEntryWD.h"

#include "platform/gui/SystemServices.h"
#include "resources/AppTypeConst.h"
#include "resources/Locales.h"
#include "suggestions/EntryForm.h"
#include "suggestions/ExampleWD.h"
#include "suggestions/FormWidgets.h"
#include "suggestions/SuggestionMailer.h"
#include "suggestions/SuggestionServices.h"
#include "suggestions/UnfoundWD.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

NewEntryWD::NewEntryWD(const WindowServices &services)
    : ProgramWindow(this, services),
      mailer_(services.edition ? SuggestionEdition::of(*services.edition) : SuggestionEdition{})
{
    setObjectName(QStringLiteral("NewEntryWD"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Locales::kNewModifyEntryWDTitle());
    installMenuBar();
    CreateControls();
    // A sent suggestion closes both this window and the example window.
    driveMailer(&mailer_, services_, [this] { suggestionSent(); });
    closeOnFileClose();
    Event_Open();
}

NewEntryWD::~NewEntryWD()
{
    reportFateAtAnEnd();
}

void NewEntryWD::CreateControls()
{
    const QFont system = font();

    QWidget *content = createForm(this, QSize(kWidth, kHeight), {56, 81, 111, 136, 281, 309, 366, 391, 425, 481, 497, 192},
                                  Locales::kNewModifyEntryWDButton2(), services_.edition);

    TitleLabel = FormWidgets::label(content, QRect(20, 14, 170, 20), Locales::kNewModifyEntryWDLabel1(), system);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    PopupDictionary = new ElidingPopup(content);
    PopupDictionary->setObjectName(QStringLiteral("PopupDictionary"));
    PopupDictionary->setGeometry(202, 13, 175, 20);

    ExampleBTN = button(content, "ExampleBTN", QRect(520, 14, 76, 22), Locales::kNewEntryWDexampleBTNCaption());
    QFont twelve = system;
    twelve.setPixelSize(12);
    ExampleBTN->setFont(twelve);
    connect(ExampleBTN, &QPushButton::clicked, this, [this] { ExampleBTN_Action(); });

    // The fields first, then the book and the buttons.
    setTabOrder(WordtoTranslate, WordTranslate);
    setTabOrder(WordTranslate, Keys);
    setTabOrder(Keys, PopupDictionary);
    setTabOrder(PopupDictionary, ExampleBTN);
    setTabOrder(ExampleBTN, OtherActionButton);
    setTabOrder(OtherActionButton, CancelButton);
    setTabOrder(CancelButton, SubmitButton);

    // The handler is connected before the popup is filled, so clearing and filling it fire the
    // handler; it does nothing while no example window is visible.
    connect(PopupDictionary, &QComboBox::currentIndexChanged, this, [this] { PopupDictionary_Change(); });
    PopulatePopupMenu();
}

void NewEntryWD::Event_Open()
{
    applyResultsFont(services_.settings);

    // The place before the example window opens beside it.
    moveToDefaultPlace();
    restoreFrame(Settings::Frame::NewEntry);
    show();

    // PopulateExample creates the example window through example() if none exists and then fills
    // it, so its button starts out disabled.
    PopulateExample();
    ExampleBTN->setEnabled(false);
    activateWindow();
    centralWidget()->setFocus();
}

void NewEntryWD::moveToDefaultPlace()
{
    // The layout gives the window the size of its fixed content.
    layout()->activate();
    // If this window were 600 wide, ExampleWD::kGap 10 and ExampleWD::kWidth 300, the pair would
    // be 910 wide, and on a 1440-wide area the window's left edge would land at 265, leaving the
    // rest of the pair's width for the example.
    const QSize pair(width() + ExampleWD::kGap + ExampleWD::kWidth, height());
    setGeometry(QRect(FormWidgets::centredOnMainScreen(pair), size()));
}

void NewEntryWD::PopulatePopupMenu()
{
    PopupDictionary->clear();
    QStringList names;
    QList<qint32> ids;
    // Without the callback the popup stays empty.
    if (services_.suggestions && services_.suggestions->bookList)
        services_.suggestions->bookList(names, ids);
    for (qsizetype i = 0; i < names.size(); ++i) {
        // A "-" becomes a separator, which still takes a row. Ids are read by the same index i,
        // and a name with no id gets -1.
        if (names.at(i) == QLatin1String("-"))
            PopupDictionary->insertSeparator(PopupDictionary->count());
        else
            PopupDictionary->addItem(names.at(i), ids.value(i, -1));
    }
    PopupDictionary->setCurrentIndex(EntryForm::initialBookRow(PopupDictionary->count()));
}

void NewEntryWD::proposeHeadword(const QString &word)
{
    // Only the headword is filled; the translation and keys are cleared for the new word.
    WordtoTranslate->setText(word);
    WordTranslate->clear();
    Keys->clear();
}

void NewEntryWD::PopupDictionary_Change()
{
    if (exampleOpen())
        PopulateExample();
}

bool NewEntryWD::exampleOpen() const
{
    // Unlike example(), this looks for the window without creating one.
    const ExampleWD *window = ExampleWD::existing();
    return window && window->isVisible();
}

ExampleWD *NewEntryWD::example()
{
    // closed is connected only when this call creates the window, so each example window
    // re-enables the button once per close, not once per call.
    const bool opening = !ExampleWD::existing();
    ExampleWD *window = ExampleWD::instance(services_, this);
    if (opening)
        connect(window, &ExampleWD::closed, this, [this] { ExampleBTN->setEnabled(true); });
    return window;
}

void NewEntryWD::closeExample()
{
    if (ExampleWD *window = ExampleWD::existing())
        window->close();
}

void NewEntryWD::PopulateExample()
{
    const EntryForm::Sample sample = EntryForm::sample(PopupDictionary->currentText());
    example()->setEntry(sample.headword, sample.translation, sample.keys);
}

void NewEntryWD::ExampleBTN_Action()
{
    ExampleWD *window = example();
    window->show();
    window->raise();
    PopulateExample();
    // FormWidgets::setEnabled hands any focus the button holds to its parent before disabling it.
    FormWidgets::setEnabled(ExampleBTN, false);
}

void NewEntryWD::OtherActionButton_Action()
{
    // Unlike the correction window's other action, this one leaves the new-entry window open.
    UnfoundWD *window = UnfoundWD::instance(services_);
    window->show();
    window->raise();
    window->activateWindow();
}

void NewEntryWD::CancelButton_Action()
{
    if (isSending())
        return;   // the window stays until the sending ends
    if (services_.suggestions && services_.suggestions->showMainWindow)
        services_.suggestions->showMainWindow();
    closeExample();
    close();
}

Suggestion NewEntryWD::suggestion() const
{
    Suggestion s;
    s.kind = Suggestion::NewEntry;
    s.word = WordtoTranslate->text();
    s.translation = EntryForm::fromFieldText(WordTranslate->toPlainText());
    s.keys = Keys->text();
    s.book = PopupDictionary->currentText();
    return s;
}

void NewEntryWD::SubmitButton_Action()
{
    if (mailer_.isBusy())
        return;
    const Suggestion s = suggestion();
    // An incomplete suggestion raises a note and stays in the window; nothing goes to the mailer.
    if (!SuggestionMailer::isComplete(s)) {
        platform::MessageRequest request;
        request.message = EntryForm::toFieldText(Locales::kNewEntryWDAlertMessage());
        request.icon = platform::DialogIcon::Note;
        request.defaultButton = QStringLiteral("OK");
        system().showMessage(request);
        return;
    }
    submit(&mailer_, s);
}

void NewEntryWD::setSending(bool sending)
{
    SuggestionForm::setSending(sending);
    // The book names the mail's subject.
    FormWidgets::setEnabled(PopupDictionary, !sending);
}

void NewEntryWD::suggestionSent()
{
    closeExample();
    close();
}

void NewEntryWD::keyPressEvent(QKeyEvent *event)
{
    if (!formKeyPressed(this, event))
        QMainWindow::keyPressEvent(event);
}

void NewEntryWD::closeEvent(QCloseEvent *event)
{
    if (refuseCloseWhileSending(event))
        return;
    // This is reached only when the close is not refused, so the example window closes and the
    // frame is stored only then.
    closeExample();
    storeFrame(Settings::Frame::NewEntry);
    QMainWindow::closeEvent(event);
}
