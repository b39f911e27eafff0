/*
 * Builds the controls both suggestion windows share, wires their buttons to the window's own
 * actions, and turns a mailer's reports into alerts and window changes. A window calls createForm
 * first: driveMailer and alert use SubmitButton as the context of their connections and timers, so
 * it must already exist. driveMailer stores the mailer, the system services and the suggestion
 * services, which isSending, the close refusal and the end-of-program report then read.
 * handingOver_ keeps a suggestion counted as under way after the mailer itself is idle, until its
 * alert has run `sent`. While the program is ending, alerts become a line on standard error.
 */
#include "suggestions/SuggestionForm.h"

#include "platform/gui/SystemServices.h"
#include "resources/AppTypeConst.h"
#include "resources/GlobalTexts.h"
#include "resources/Locales.h"
#include "suggestions/EntryForm.h"
#include "suggestions/FormWidgets.h"
#include "suggestions/SuggestionMailer.h"
#include "suggestions/SuggestionServices.h"
#include "windowbase/FittedTexts.h"
#include "windowbase/WindowControls.h"
#include "windowbase/WindowServices.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

void moveCaretToStart(QLineEdit *field)
{
    // Drops any selection the focus change made, such as the select-all a line edit does on a Tab
    // focus, then puts the caret before the first character.
    field->deselect();
    field->setCursorPosition(0);
}

void moveCaretToStart(QPlainTextEdit *field)
{
    QTextCursor cursor = field->textCursor();
    cursor.movePosition(QTextCursor::Start);
    field->setTextCursor(cursor);
}

// Read-only, a field takes the window's background.
template <class Field>
void setReadOnly(Field *field, bool readOnly)
{
    field->setReadOnly(readOnly);
    // The colour comes from the parent's palette, so the field needs a parent; on leaving
    // read-only the parent's Base restores the normal field colour.
    const QPalette around = field->parentWidget()->palette();
    QPalette p = field->palette();
    p.setColor(QPalette::Base, around.color(readOnly ? QPalette::Window : QPalette::Base));
    field->setPalette(p);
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
        // Runs after the base handler, because that handler is what may select the text; run
        // first, its selection would win.
        moveCaretToStart(this);
    }
};

// Said on standard error, on one line, as the program's own.
void sayOnStandardError(const QString &words)
{
    // qPrintable converts to the local 8-bit encoding for fprintf.
    std::fprintf(stderr, "dictionary: %s\n", qPrintable(words));
}

// What became of a suggestion under way at the program's end: with `mail`,
// which may still send it, or given up.
QString fate(bool withMail)
{
    return withMail ? Locales::kSuggestionLeftWithMailTEXT() : Locales::kSuggestionGivenUpTEXT();
}

// An alert's message and explanation on one line.
QString alertWords(const platform::MessageRequest &request)
{
    // simplified() trims and collapses whitespace runs, so an empty explanation leaves no trailing
    // blank and line breaks inside either text become single blanks.
    return (request.message + QLatin1Char(' ') + request.explanation).simplified();
}

} // namespace

QPushButton *SuggestionForm::button(QWidget *parent, const char *name, const QRect &geometry, const QString &caption)
{
    // autoDefault lets Return press the button while it has the focus.
    QPushButton *b = WindowControls::pushButton(parent, name, caption, geometry);
    b->setAutoDefault(true);
    return b;
}

QWidget *SuggestionForm::createForm(QMainWindow *window, const QSize &contentSize, const Places &at,
                                    const QString &otherActionCaption, const AppTypeConst *edition)
{
    auto *content = new QWidget(window);
    content->setObjectName(QStringLiteral("content"));
    // The window cannot be resized: the content area is fixed and the layout's size constraint
    // fixes the window to it.
    content->setFixedSize(contentSize);
    window->setCentralWidget(content);
    // The window takes the size of its content area.
    window->layout()->setSizeConstraint(QLayout::SetFixedSize);

    const QFont system = content->font();
    const QFont small = FormWidgets::smallFont(system);
    const EntryForm::Captions captions = EntryForm::captions(EntryForm::editionCode(edition));

    // The legend, three items to each of four labels.
    const QStringList legend = EntryForm::legendLabels(edition ? edition->getAbbreviations() : QString());
    // Four columns 140 wide: 20–160, 166–306, 312–452 and 456–596, so the last ends at 596, the
    // right edge of the fields (20 + 576). legend must hold at least kLegendLabels strings for
    // at(k).
    const int legendLeft[EntryForm::kLegendLabels] = {20, 166, 312, 456};
    for (int k = 0; k < EntryForm::kLegendLabels; ++k) {
        QLabel *label = FormWidgets::label(content, QRect(legendLeft[k], at.legendTop, 140, 55),
                                           EntryForm::toFieldText(legend.at(k)), small, FormWidgets::kLabelGrey);
        label->setObjectName(QStringLiteral("Abbreviation%1").arg(k));
        Abbreviation << label;
    }

    SeparatorTextButton = new QFrame(content);
    SeparatorTextButton->setObjectName(QStringLiteral("SeparatorTextButton"));
    SeparatorTextButton->setFrameShape(QFrame::HLine);
    SeparatorTextButton->setFrameShadow(QFrame::Sunken);
    // Same left and width as the fields; Submit also ends at 596 (514 + 82), and Cancel ends at
    // 502, 12 short of Submit.
    SeparatorTextButton->setGeometry(20, at.separatorTop, 576, 4);

    OtherActionButton =
        button(content, "OtherActionButton", QRect(20, at.buttonsTop, at.otherActionWidth, 20), otherActionCaption);
    CancelButton =
        button(content, "CancelButton", QRect(427, at.buttonsTop, 75, 20), Locales::kNewModifyEntryWDCancelButton());
    SubmitButton =
        button(content, "SubmitButton", QRect(514, at.buttonsTop, 82, 20), Locales::kNewModifyEntryWDSubmitButton());
    // Submit is also the one pressed by Return from formKeyPressed; the other buttons only take
    // Return while focused.
    SubmitButton->setDefault(true);

    AbbreviationsLabel = FormWidgets::label(content, QRect(20, at.legendCaptionTop, 401, 20),
                                            Locales::kNewModifyEntryWDAbbreviations(), small, FormWidgets::kLabelGrey);
    AbbreviationsLabel->setObjectName(QStringLiteral("AbbreviationsLabel"));
    WordTranslateLabel =
        FormWidgets::label(content, QRect(20, at.translationCaptionTop, 214, 20), captions.translation, system);
    WordTranslateLabel->setObjectName(QStringLiteral("WordTranslateLabel"));
    WordtoTranslateLabel =
        FormWidgets::label(content, QRect(20, at.headwordCaptionTop, 214, 20), captions.headword, system);
    WordtoTranslateLabel->setObjectName(QStringLiteral("WordtoTranslateLabel"));

    WordtoTranslate = new QLineEdit(content);
    WordtoTranslate->setObjectName(QStringLiteral("WordtoTranslate"));
    WordtoTranslate->setGeometry(20, at.headwordTop, 576, 26);
    // The translation and keys keep the caret at the start on focus; the headword field is a plain
    // line edit.
    WordTranslate = new CaretAtStart<QPlainTextEdit>(content);
    WordTranslate->setObjectName(QStringLiteral("WordTranslate"));
    WordTranslate->setGeometry(20, at.translationTop, 576, 133);
    // Tab moves to the next control instead of inserting a tab character into the translation.
    WordTranslate->setTabChangesFocus(true);

    KeysLabel = FormWidgets::label(content, QRect(20, at.keysCaptionTop, 214, 20),
                                   Locales::kNewModifyEntryWDKeysLabel(), system);
    KeysLabel->setObjectName(QStringLiteral("KeysLabel"));
    InfokeysLabel = FormWidgets::label(content, QRect(20, at.keysInfoTop, 576, 44),
                                       Locales::kNewModifyEntryWDKeysInfo(), small, FormWidgets::kLabelGrey);
    InfokeysLabel->setObjectName(QStringLiteral("InfokeysLabel"));
    InfokeysLabel->setWordWrap(true);
    Keys = new CaretAtStart<QLineEdit>(content);
    Keys->setObjectName(QStringLiteral("Keys"));
    Keys->setGeometry(20, at.keysTop, 576, 22);

    // With the window as context the connections end when the window is destroyed; the lambdas
    // call the virtual actions on this form.
    QObject::connect(OtherActionButton, &QPushButton::clicked, window, [this] { OtherActionButton_Action(); });
    QObject::connect(CancelButton, &QPushButton::clicked, window, [this] { CancelButton_Action(); });
    QObject::connect(SubmitButton, &QPushButton::clicked, window, [this] { SubmitButton_Action(); });
    FittedTexts::keepFitted(content);
    return content;
}

bool SuggestionForm::formKeyPressed(QWidget *window, QKeyEvent *event)
{
    switch (event->key()) {
    // close() still goes through the window's closeEvent, where a suggestion under way can refuse
    // it.
    case Qt::Key_Escape: window->close(); return true;
    case Qt::Key_Return:
    // Runs the action directly, not through the button, so it runs even while Submit is disabled.
    case Qt::Key_Enter: SubmitButton_Action(); return true;
    default: return false;
    }
}

void SuggestionForm::applyResultsFont(const Settings &settings)
{
    // The bold is set after resultsFont so it survives whatever that returns.
    QFont headword = FormWidgets::resultsFont(settings, WordtoTranslate->font());
    headword.setBold(true);
    WordtoTranslate->setFont(headword);
    WordTranslate->setFont(FormWidgets::resultsFont(settings, WordTranslate->font()));
}

void SuggestionForm::driveMailer(SuggestionMailer *mailer, const WindowServices &services,
                                 std::function<void()> sent)
{
    // Kept for isSending, fateAtAnEnd and reportFateAtAnEnd; until this runs, mailer_ is null and
    // isSending is false.
    mailer_ = mailer;
    system_ = &services.system;
    suggestions_ = services.suggestions;
    // SubmitButton as context drops these connections once the content area is destroyed.
    QObject::connect(mailer, &SuggestionMailer::Sent, SubmitButton, sent);
    QObject::connect(mailer, &SuggestionMailer::Unconfirmed, SubmitButton, [this, sent] {
        platform::MessageRequest request;
        request.message = SuggestionMailer::unconfirmedMessage();
        request.explanation = SuggestionMailer::unconfirmedExplanation();
        request.icon = platform::DialogIcon::Caution;
        request.defaultButton = QStringLiteral("OK");
        // The window goes, as after a confirmed hand-over (the suggestion is
        // with `mail`), and the alert says what is known. Until then it
        // still refuses to close; closed, it is deleted only once the alert
        // has been read.
        handingOver_ = true;
        alert(request, [this, sent] {
            handingOver_ = false;
            sent();
        });
    });
    QObject::connect(mailer, &SuggestionMailer::Failed, SubmitButton,
                     [this](SuggestionMailer::Failure failure, const QString &message, const QString &explanation) {
                         // The fields become editable at once, so the user's text is there to
                         // change and submit again.
                         setSending(false);
                         platform::MessageRequest request;
                         request.message = message;
                         request.explanation = explanation;
                         // The question for a missing connection, caution for
                         // the rest.
                         request.icon = failure == SuggestionMailer::Failure::NotConnected
                             ? platform::DialogIcon::Question
                             : platform::DialogIcon::Caution;
                         request.defaultButton = QStringLiteral("OK");
                         // No `first`: a failure closes nothing.
                         alert(request, {});
                     });
}

bool SuggestionForm::programEnding() const
{
    // False unless services, the ending callback and its answer are all present and true.
    return suggestions_ && suggestions_->ending && suggestions_->ending();
}

// The alert waits for the user: it is not shown from within the mailer's
// report, and `first` runs before it.
void SuggestionForm::alert(const platform::MessageRequest &request, std::function<void()> first)
{
    if (programEnding()) {
        sayOnStandardError(alertWords(request));
        if (first)
            QTimer::singleShot(0, SubmitButton, first);
        return;
    }
    // request is captured by value because the caller's reference does not outlive this call.
    QTimer::singleShot(0, SubmitButton, [this, request, first] {
        if (first)
            first();
        system_->showMessage(request);
    });
}

void SuggestionForm::submit(SuggestionMailer *mailer, const Suggestion &suggestion)
{
    // The fields lock only if the mailer accepted; a busy mailer returns false and nothing
    // changes.
    if (mailer->submit(suggestion))
        setSending(true);
}

void SuggestionForm::setSending(bool sending)
{
    ::setReadOnly(WordtoTranslate, sending);
    ::setReadOnly(WordTranslate, sending);
    ::setReadOnly(Keys, sending);
    // The other-action button stays enabled while sending.
    FormWidgets::setEnabled(SubmitButton, !sending);
    FormWidgets::setEnabled(CancelButton, !sending);
}

bool SuggestionForm::isSending() const
{
    // handingOver_ covers the unconfirmed case, where the mailer is already idle but the window
    // has not yet gone.
    return handingOver_ || (mailer_ && mailer_->isBusy());
}

bool SuggestionForm::refuseCloseWhileSending(QCloseEvent *event)
{
    if (!isSending())
        return false;
    // Ignoring the event keeps the window open; the beep needs system services from driveMailer.
    event->ignore();
    if (system_)
        system_->beep();
    return true;
}

QString SuggestionForm::fateAtAnEnd() const
{
    if (!isSending())
        return {};
    // If handingOver_ is false, isSending being true means mailer_ is set and busy, so the
    // dereference has a mailer.
    return fate(handingOver_ || mailer_->mailHasTheSuggestion());
}

void SuggestionForm::reportFateAtAnEnd()
{
    if (!isSending())
        return;
    // Decided once: what is said is what becomes of `mail`.
    const bool withMail = handingOver_ || mailer_->giveUp();
    sayOnStandardError(
        Globals::FormatString(Locales::kSuggestionEndedUnsentTEXT(), QStringLiteral("w"), fate(withMail)));
}
