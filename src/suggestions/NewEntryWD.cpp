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
#include "windowmenu/MenuNames.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>


namespace {

void moveCaretToStart(QLineEdit *field)
{
    field->deselect();
    field->setCursorPosition(0);
}

void moveCaretToStart(QPlainTextEdit *field)
{
    QTextCursor cursor = field->textCursor();
    cursor.movePosition(QTextCursor::Start);
    field->setTextCursor(cursor);
}

// A field that, on gaining the focus, leaves the caret at the start of its
// text with nothing selected.
template <class Field>
class CaretAtStart : public Field {
public:
    using Field::Field;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        Field::focusInEvent(event);
        moveCaretToStart(this);
    }
};

QPushButton *button(QWidget *parent, const char *name, const QRect &geometry, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    return b;
}

} // namespace

NewEntryWD::NewEntryWD(const WindowServices &services)
    : ProgramWindow(this, services),
      mailer_(services.edition ? SuggestionEdition::of(*services.edition) : SuggestionEdition{})
{
    setObjectName(QStringLiteral("NewEntryWD"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Locales::kNewModifyEntryWDTitle());
    installMenuBar();
    CreateControls();
    platform::SystemServices &system = services.system ? *services.system : platform::SystemServices::current();
    FormWidgets::driveMailer(&mailer_, SubmitButton, system, [this] { suggestionSent(); });
    // The window takes the size of its content area, which is fixed.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    menuHandlers().add(MenuName::MenuFileClose, [this] {
        close();
        return true;
    });
    // Escape closes the window while it is the active one.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    Event_Open();
}

void NewEntryWD::CreateControls()
{
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    content->setFixedSize(kWidth, kHeight);
    setCentralWidget(content);

    const QFont system = font();
    const QFont small = FormWidgets::smallFont(system);
    const EntryForm::Captions captions = EntryForm::captions(EntryForm::editionCode(services_.edition));

    // The legend, three items to each of four labels.
    const QStringList legend =
        EntryForm::legendLabels(services_.edition ? services_.edition->getAbbreviations() : QString());
    const int legendLeft[EntryForm::kLegendLabels] = {20, 166, 312, 456};
    for (int k = 0; k < EntryForm::kLegendLabels; ++k) {
        QLabel *label = FormWidgets::label(content, QRect(legendLeft[k], 309, 140, 55),
                                           EntryForm::toFieldText(legend.at(k)), small, FormWidgets::kLabelGrey);
        label->setObjectName(QStringLiteral("Abbreviation%1").arg(k));
        Abbreviation << label;
    }

    SeparatorTextButton = new QFrame(content);
    SeparatorTextButton->setObjectName(QStringLiteral("SeparatorTextButton"));
    SeparatorTextButton->setFrameShape(QFrame::HLine);
    SeparatorTextButton->setFrameShadow(QFrame::Sunken);
    SeparatorTextButton->setGeometry(20, 481, 576, 4);

    OtherActionButton = button(content, "OtherActionButton", QRect(20, 497, 192, 20),
                               Locales::kNewModifyEntryWDButton2());
    connect(OtherActionButton, &QPushButton::clicked, this, [this] { OtherActionButton_Action(); });
    CancelButton = button(content, "CancelButton", QRect(427, 497, 75, 20), Locales::kNewModifyEntryWDCancelButton());
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    SubmitButton = button(content, "SubmitButton", QRect(514, 497, 82, 20), Locales::kNewModifyEntryWDSubmitButton());
    SubmitButton->setDefault(true);
    connect(SubmitButton, &QPushButton::clicked, this, [this] { SubmitButton_Action(); });

    AbbreviationsLabel = FormWidgets::label(content, QRect(20, 281, 401, 20), Locales::kNewModifyEntryWDAbbreviations(),
                                            small, FormWidgets::kLabelGrey);
    AbbreviationsLabel->setObjectName(QStringLiteral("AbbreviationsLabel"));
    WordTranslateLabel = FormWidgets::label(content, QRect(20, 111, 214, 20), captions.translation, system);
    WordTranslateLabel->setObjectName(QStringLiteral("WordTranslateLabel"));
    WordtoTranslateLabel = FormWidgets::label(content, QRect(20, 56, 214, 20), captions.headword, system);
    WordtoTranslateLabel->setObjectName(QStringLiteral("WordtoTranslateLabel"));

    WordtoTranslate = new QLineEdit(content);
    WordtoTranslate->setObjectName(QStringLiteral("WordtoTranslate"));
    WordtoTranslate->setGeometry(20, 81, 576, 26);
    auto *translation = new CaretAtStart<QPlainTextEdit>(content);
    translation->setObjectName(QStringLiteral("WordTranslate"));
    translation->setGeometry(20, 136, 576, 133);
    translation->setTabChangesFocus(true);
    WordTranslate = translation;

    TitleLabel = FormWidgets::label(content, QRect(20, 14, 170, 20), Locales::kNewModifyEntryWDLabel1(), system);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    PopupDictionary = new QComboBox(content);
    PopupDictionary->setObjectName(QStringLiteral("PopupDictionary"));
    PopupDictionary->setGeometry(202, 13, 175, 20);

    KeysLabel = FormWidgets::label(content, QRect(20, 366, 214, 20), Locales::kNewModifyEntryWDKeysLabel(), system);
    KeysLabel->setObjectName(QStringLiteral("KeysLabel"));
    InfokeysLabel = FormWidgets::label(content, QRect(20, 425, 576, 44), Locales::kNewModifyEntryWDKeysInfo(), small,
                                       FormWidgets::kLabelGrey);
    InfokeysLabel->setObjectName(QStringLiteral("InfokeysLabel"));
    InfokeysLabel->setWordWrap(true);
    auto *keys = new CaretAtStart<QLineEdit>(content);
    keys->setObjectName(QStringLiteral("Keys"));
    keys->setGeometry(20, 391, 576, 22);
    Keys = keys;

    ExampleBTN = button(content, "ExampleBTN", QRect(520, 14, 76, 22), Locales::kNewEntryWDexampleBTNCaption());
    QFont twelve = system;
    twelve.setPixelSize(12);
    ExampleBTN->setFont(twelve);
    connect(ExampleBTN, &QPushButton::clicked, this, [this] { ExampleBTN_Action(); });

    // Return in a one-line field presses the default button, Submit.
    connect(WordtoTranslate, &QLineEdit::returnPressed, this, [this] { SubmitButton_Action(); });
    connect(Keys, &QLineEdit::returnPressed, this, [this] { SubmitButton_Action(); });

    // The fields first, then the book and the buttons.
    setTabOrder(WordtoTranslate, WordTranslate);
    setTabOrder(WordTranslate, Keys);
    setTabOrder(Keys, PopupDictionary);
    setTabOrder(PopupDictionary, ExampleBTN);
    setTabOrder(ExampleBTN, OtherActionButton);
    setTabOrder(OtherActionButton, CancelButton);
    setTabOrder(CancelButton, SubmitButton);

    connect(PopupDictionary, &QComboBox::currentIndexChanged, this, [this] { PopupDictionary_Change(); });
    PopulatePopupMenu();
}

void NewEntryWD::Event_Open()
{
    // The headword and translation in the results' font; the keys keep the
    // system font.
    QFont headword = FormWidgets::resultsFont(services_.settings, WordtoTranslate->font());
    headword.setBold(true);
    WordtoTranslate->setFont(headword);
    WordTranslate->setFont(FormWidgets::resultsFont(services_.settings, WordTranslate->font()));

    // The place before the example window opens beside it.
    moveToDefaultPlace();
    restoreFrame(Settings::Frame::NewEntry);
    show();

    PopulateExample();
    ExampleBTN->setEnabled(false);
    activateWindow();
    centralWidget()->setFocus();
}

void NewEntryWD::moveToDefaultPlace()
{
    // The layout gives the window the size of its fixed content.
    layout()->activate();
    const QSize pair(width() + ExampleWD::kGap + ExampleWD::kWidth, height());
    setGeometry(QRect(FormWidgets::centredOnMainScreen(pair), size()));
}

void NewEntryWD::PopulatePopupMenu()
{
    PopupDictionary->clear();
    QStringList names;
    QList<qint32> ids;
    if (services_.suggestions && services_.suggestions->bookList)
        services_.suggestions->bookList(names, ids);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i) == QLatin1String("-"))
            PopupDictionary->insertSeparator(PopupDictionary->count());
        else
            PopupDictionary->addItem(names.at(i), ids.value(i, -1));
    }
    PopupDictionary->setCurrentIndex(EntryForm::initialBookRow(PopupDictionary->count()));
}

void NewEntryWD::PopupDictionary_Change()
{
    if (exampleOpen())
        PopulateExample();
}

bool NewEntryWD::exampleOpen() const
{
    const ExampleWD *window = ExampleWD::existing();
    return window && window->isVisible();
}

ExampleWD *NewEntryWD::example()
{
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
    ExampleBTN->setEnabled(false);
}

void NewEntryWD::OtherActionButton_Action()
{
    UnfoundWD *window = UnfoundWD::instance(services_);
    window->show();
    window->raise();
    window->activateWindow();
}

void NewEntryWD::CancelButton_Action()
{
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
    if (!SuggestionMailer::isComplete(s)) {
        platform::MessageRequest request;
        request.message = EntryForm::toFieldText(Locales::kNewEntryWDAlertMessage());
        request.alertType = 0;
        request.defaultButton = QStringLiteral("OK");
        (services_.system ? *services_.system : platform::SystemServices::current()).showMessage(request);
        return;
    }
    FormWidgets::submit(&mailer_, SubmitButton, s);
}

void NewEntryWD::suggestionSent()
{
    closeExample();
    close();
}

void NewEntryWD::closeEvent(QCloseEvent *event)
{
    closeExample();
    storeFrame(Settings::Frame::NewEntry);
    QMainWindow::closeEvent(event);
}
