/*
 * Builds the correction window on the shared suggestion form, fills it from one entry of the
 * results and turns the fields back into a Correction for its own mailer. suggestion() sends the
 * old word, translation and keys and the book that setEntry stored; before setEntry these are
 * empty and the book reads "dict". While a sending is under way, setSending,
 * OtherActionButton_Action and closeEvent keep the window from being left or closed.
 */
#include "suggestions/ModifyEntryWD.h"

#include "platform/gui/SystemServices.h"
#include "resources/Locales.h"
#include "suggestions/EntryForm.h"
#include "suggestions/FormWidgets.h"
#include "suggestions/NewEntryWD.h"
#include "suggestions/SuggestionMailer.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

ModifyEntryWD::ModifyEntryWD(const WindowServices &services)
    : ProgramWindow(this, services),
      mailer_(services.edition ? SuggestionEdition::of(*services.edition) : SuggestionEdition{})
{
    setObjectName(QStringLiteral("ModifyEntryWD"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Shown as a window of its own beside the main window, it says what it is for.
    setWindowTitle(Locales::kModifyEntryWDTitle());
    installMenuBar();
    CreateControls();
    // The window has its fixed size before it is first shown.
    layout()->activate();

    // The callback given to driveMailer closes the window, and with WA_DeleteOnClose that close
    // also deletes it.
    driveMailer(&mailer_, services_, [this] { close(); });

    closeOnFileClose();
    Event_Open();
}

ModifyEntryWD::~ModifyEntryWD()
{
    reportFateAtAnEnd();
}

void ModifyEntryWD::CreateControls()
{

    // The code below uses WordTranslate, Keys and the three buttons without creating them, so the
    // form built here has to provide them.
    QWidget *content = createForm(this, QSize(kWidth, kHeight), {18, 46, 80, 108, 253, 282, 342, 367, 401, 457, 473, 194},
                                  Locales::kNewModifyEntryWDButton1(), services_.edition);
    WordTranslate->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // The text "dict" stays until setEntry replaces it with the entry's book, which suggestion()
    // reads back from here.
    SelectedDictionaryLabel = FormWidgets::label(content, QRect(579, 425, 28, 20), QStringLiteral("dict"), font());
    SelectedDictionaryLabel->setObjectName(QStringLiteral("SelectedDictionaryLabel"));
    SelectedDictionaryLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SelectedDictionaryLabel->setEnabled(false);
    SelectedDictionaryLabel->hide();

    // The fields first, then the buttons.
    setTabOrder(WordtoTranslate, WordTranslate);
    setTabOrder(WordTranslate, Keys);
    setTabOrder(Keys, OtherActionButton);
    setTabOrder(OtherActionButton, CancelButton);
    setTabOrder(CancelButton, SubmitButton);
}

void ModifyEntryWD::Event_Open()
{
    applyResultsFont(services_.settings);
}

void ModifyEntryWD::ShowWithin(QWidget *parent)
{
    // A parent is set only when it is new, because setParent hides the window and resets its
    // flags.
    if (parent && parentWidget() != parent)
        setParent(parent, windowFlags() | Qt::Sheet);
    setWindowModality(Qt::WindowModal);
    if (parent) {
        // Over the parent's top edge, centred across it.
        const QRect area = parent->geometry();
        // With a parent 1000 wide at x 100 and a frame 616 wide, the left edge is 100 + 192 = 292;
        // a frame wider than the parent starts to the left of it.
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
    // "tea; milk" becomes "tea", CR, "milk". That CR text is kept as OldTranslate, and only the
    // field receives it through toFieldText.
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
    // The field's text goes through fromFieldText, while oldTranslation is the text kept before
    // toFieldText in setEntry.
    s.translation = EntryForm::fromFieldText(WordTranslate->toPlainText());
    s.keys = Keys->text();
    s.oldWord = OldWord;
    s.oldTranslation = OldTranslate;
    s.oldKeys = OldKeys;
    return s;
}

void ModifyEntryWD::OtherActionButton_Action()
{
    if (isSending())
        return;   // the window stays until the sending ends
    // instance() gives the one new-entry window, creating it if none exists; this window closes
    // only after that one is shown.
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
    submit(&mailer_, suggestion());
}

void ModifyEntryWD::setSending(bool sending)
{
    SuggestionForm::setSending(sending);
    // Leaving for the new-entry window would close this one.
    FormWidgets::setEnabled(OtherActionButton, !sending);
}

void ModifyEntryWD::closeEvent(QCloseEvent *event)
{
    // A refused close stops here, so the base handler never sees it.
    if (refuseCloseWhileSending(event))
        return;
    QMainWindow::closeEvent(event);
}

void ModifyEntryWD::keyPressEvent(QKeyEvent *event)
{
    if (!formKeyPressed(this, event))
        QMainWindow::keyPressEvent(event);
}
