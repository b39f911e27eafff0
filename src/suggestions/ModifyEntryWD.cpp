#include "suggestions/ModifyEntryWD.h"

#include "platform/gui/SystemServices.h"
#include "resources/AppTypeConst.h"
#include "resources/Locales.h"
#include "suggestions/EntryForm.h"
#include "suggestions/FormWidgets.h"
#include "suggestions/NewEntryWD.h"
#include "suggestions/SuggestionMailer.h"
#include "windowmenu/MenuNames.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

namespace {

QPushButton *button(QWidget *parent, const char *name, const QRect &geometry, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    // Return on a button that holds the focus presses that button.
    b->setAutoDefault(true);
    return b;
}

} // namespace

ModifyEntryWD::ModifyEntryWD(const WindowServices &services)
    : ProgramWindow(this, services),
      mailer_(services.edition ? SuggestionEdition::of(*services.edition) : SuggestionEdition{})
{
    setObjectName(QStringLiteral("ModifyEntryWD"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Locales::kModifyEntryWDTitle());
    installMenuBar();
    CreateControls();
    // The window takes the size of its content area, which is fixed.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();

    platform::SystemServices &system = services.system ? *services.system : platform::SystemServices::current();
    FormWidgets::driveMailer(&mailer_, SubmitButton, system, [this] { close(); });

    menuHandlers().add(MenuName::MenuFileClose, [this] {
        close();
        return true;
    });
    // Escape closes the window while it is the active one (a shortcut of
    // the window: keys typed in other windows or programs never reach it).
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    Event_Open();
}

void ModifyEntryWD::CreateControls()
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
        QLabel *label = FormWidgets::label(content, QRect(legendLeft[k], 282, 140, 55),
                                           EntryForm::toFieldText(legend.at(k)), small, FormWidgets::kLabelGrey);
        label->setObjectName(QStringLiteral("Abbreviation%1").arg(k));
        Abbreviation << label;
    }

    WordtoTranslate = new QLineEdit(content);
    WordtoTranslate->setObjectName(QStringLiteral("WordtoTranslate"));
    WordtoTranslate->setGeometry(20, 46, 576, 26);
    WordTranslate = new QPlainTextEdit(content);
    WordTranslate->setObjectName(QStringLiteral("WordTranslate"));
    WordTranslate->setGeometry(20, 108, 576, 133);
    WordTranslate->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    WordTranslate->setTabChangesFocus(true);

    SelectedDictionaryLabel = FormWidgets::label(content, QRect(579, 425, 28, 20), QStringLiteral("dict"), system);
    SelectedDictionaryLabel->setObjectName(QStringLiteral("SelectedDictionaryLabel"));
    SelectedDictionaryLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SelectedDictionaryLabel->setEnabled(false);
    SelectedDictionaryLabel->hide();

    SeparatorTextButton = new QFrame(content);
    SeparatorTextButton->setObjectName(QStringLiteral("SeparatorTextButton"));
    SeparatorTextButton->setFrameShape(QFrame::HLine);
    SeparatorTextButton->setFrameShadow(QFrame::Sunken);
    SeparatorTextButton->setGeometry(20, 457, 576, 4);

    OtherActionButton = button(content, "OtherActionButton", QRect(20, 473, 194, 20),
                               Locales::kNewModifyEntryWDButton1());
    connect(OtherActionButton, &QPushButton::clicked, this, [this] { OtherActionButton_Action(); });
    CancelButton = button(content, "CancelButton", QRect(427, 473, 75, 20), Locales::kNewModifyEntryWDCancelButton());
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    SubmitButton = button(content, "SubmitButton", QRect(514, 473, 82, 20), Locales::kNewModifyEntryWDSubmitButton());
    SubmitButton->setDefault(true);
    connect(SubmitButton, &QPushButton::clicked, this, [this] { SubmitButton_Action(); });

    AbbreviationsLabel = FormWidgets::label(content, QRect(20, 253, 401, 20), Locales::kNewModifyEntryWDAbbreviations(),
                                            small, FormWidgets::kLabelGrey);
    AbbreviationsLabel->setObjectName(QStringLiteral("AbbreviationsLabel"));
    WordTranslateLabel = FormWidgets::label(content, QRect(20, 80, 214, 20), captions.translation, system);
    WordTranslateLabel->setObjectName(QStringLiteral("WordTranslateLabel"));
    WordtoTranslateLabel = FormWidgets::label(content, QRect(20, 18, 214, 20), captions.headword, system);
    WordtoTranslateLabel->setObjectName(QStringLiteral("WordtoTranslateLabel"));

    KeysLabel = FormWidgets::label(content, QRect(20, 342, 214, 20), Locales::kNewModifyEntryWDKeysLabel(), system);
    KeysLabel->setObjectName(QStringLiteral("KeysLabel"));
    InfokeysLabel = FormWidgets::label(content, QRect(20, 401, 576, 44), Locales::kNewModifyEntryWDKeysInfo(), small,
                                       FormWidgets::kLabelGrey);
    InfokeysLabel->setObjectName(QStringLiteral("InfokeysLabel"));
    InfokeysLabel->setWordWrap(true);
    Keys = new QLineEdit(content);
    Keys->setObjectName(QStringLiteral("Keys"));
    Keys->setGeometry(20, 367, 576, 22);

    // The fields first, then the buttons.
    setTabOrder(WordtoTranslate, WordTranslate);
    setTabOrder(WordTranslate, Keys);
    setTabOrder(Keys, OtherActionButton);
    setTabOrder(OtherActionButton, CancelButton);
    setTabOrder(CancelButton, SubmitButton);
}

void ModifyEntryWD::Event_Open()
{
    // The headword and translation in the results' font; the keys keep the
    // system font.
    QFont headword = FormWidgets::resultsFont(services_.settings, WordtoTranslate->font());
    headword.setBold(true);
    WordtoTranslate->setFont(headword);
    WordTranslate->setFont(FormWidgets::resultsFont(services_.settings, WordTranslate->font()));
}

void ModifyEntryWD::ShowWithin(QWidget *parent)
{
    if (parent && parentWidget() != parent)
        setParent(parent, windowFlags() | Qt::Sheet);
    setWindowModality(Qt::WindowModal);
    if (parent) {
        // Over the parent's top edge, centred across it.
        const QRect area = parent->geometry();
        move(area.left() + (area.width() - frameGeometry().width()) / 2, area.top());
    }
    show();
    raise();
    activateWindow();
    // No field is active: Return presses Submit.
    centralWidget()->setFocus();
}

void ModifyEntryWD::setEntry(const QString &word, const QString &translation, const QString &keys,
                             const QString &book)
{
    const QString senses = QString(translation).replace(QStringLiteral("; "), QStringLiteral("\r"));
    WordtoTranslate->setText(word);
    WordTranslate->setPlainText(EntryForm::toFieldText(senses));
    Keys->setText(keys);
    OldWord = word;
    OldTranslate = senses;
    OldKeys = keys;
    SelectedDictionaryLabel->setText(book);
}

Suggestion ModifyEntryWD::suggestion() const
{
    Suggestion s;
    s.kind = Suggestion::Correction;
    s.book = SelectedDictionaryLabel->text();
    s.word = WordtoTranslate->text();
    s.translation = EntryForm::fromFieldText(WordTranslate->toPlainText());
    s.keys = Keys->text();
    s.oldWord = OldWord;
    s.oldTranslation = OldTranslate;
    s.oldKeys = OldKeys;
    return s;
}

void ModifyEntryWD::OtherActionButton_Action()
{
    NewEntryWD *window = NewEntryWD::instance(services_);
    window->show();
    window->raise();
    window->activateWindow();
    close();
}

void ModifyEntryWD::CancelButton_Action()
{
    close();
}

void ModifyEntryWD::SubmitButton_Action()
{
    FormWidgets::submit(&mailer_, SubmitButton, suggestion());
}

void ModifyEntryWD::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        SubmitButton_Action();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
