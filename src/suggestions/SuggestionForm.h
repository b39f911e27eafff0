#pragma once

#include <QList>
#include <QString>

#include <functional>

class AppTypeConst;
class QCloseEvent;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPlainTextEdit;
class QPushButton;
class QRect;
class QSize;
class QWidget;
class Settings;
class SuggestionMailer;
struct Suggestion;
struct SuggestionServices;
struct WindowServices;

namespace platform {
struct MessageRequest;
class SystemServices;
}

// The controls both suggestion windows show: the captions and fields of
// headword, translation and search keys, the help text under the keys, the
// edition's abbreviation legend, the separator and the three buttons. A
// window builds them at its own places; the buttons run its actions.
class SuggestionForm {
public:
    virtual ~SuggestionForm() = default;

    virtual void OtherActionButton_Action() = 0;
    virtual void CancelButton_Action() = 0;
    virtual void SubmitButton_Action() = 0;

    // Where the window puts them, from the top of its content area; lefts
    // and widths are the same in both windows.
    struct Places {
        int headwordCaptionTop;
        int headwordTop;
        int translationCaptionTop;
        int translationTop;
        int legendCaptionTop;
        int legendTop;
        int keysCaptionTop;
        int keysTop;
        int keysInfoTop;
        int separatorTop;
        int buttonsTop;
        int otherActionWidth;
    };

    // Gives the window a content area of a fixed size and builds the
    // controls in it with the edition's captions and legend; the left button
    // is captioned otherActionCaption. Returns the content area.
    QWidget *createForm(QMainWindow *window, const QSize &contentSize, const Places &places,
                        const QString &otherActionCaption, const AppTypeConst *edition);
    // A key that reached the window itself, no control having taken it:
    // Escape closes the window, Return and Enter press Submit; true for
    // these. Keys typed in a popup (the list of a popup menu) or in another
    // window (the example window) never come here.
    bool formKeyPressed(QWidget *window, QKeyEvent *event);
    // The results' font and size for the headword (in bold) and the
    // translation; the keys keep the system font.
    void applyResultsFont(const Settings &settings);

    // Lets the window's mailer report to it: a failure ends the sending
    // and shows one alert (once the mailer has returned); a confirmed
    // hand-over runs `sent`; a hand-over that `mail` has not confirmed
    // runs `sent` too, the suggestion never offered for sending again, and
    // shows one alert that says so. While the program is ending
    // (SuggestionServices::ending) the alert's words go to standard error
    // instead.
    void driveMailer(SuggestionMailer *mailer, const WindowServices &services, std::function<void()> sent);
    // Hands the suggestion to the mailer; nothing while one is under way.
    void submit(SuggestionMailer *mailer, const Suggestion &suggestion);
    // While a suggestion is under way the window shows what is sent: its
    // fields take no edits (read-only, on the window's background), and
    // Submit and Cancel are disabled.
    virtual void setSending(bool sending);
    // Whether the window's suggestion is under way.
    bool isSending() const;
    // A suggestion under way keeps its window until the sending ends, sent
    // or failed with its alert: a close asked for meanwhile (Escape, File >
    // Close, the desktop's close box, the program's Quit) is refused with a
    // beep. True when the close was refused.
    bool refuseCloseWhileSending(QCloseEvent *event);
    // What becomes of the window's suggestion when the program ends before
    // its sending has: "given up, not sent", or, once `mail` has read it
    // whole, that it was handed to `mail`, which is left to finish and may
    // still send it. Empty when none is under way.
    QString fateAtAnEnd() const;
    // As the window goes (the program ends): the sending under way is given
    // up (a `mail` that has read the suggestion whole is left to finish),
    // and standard error says what became of it.
    void reportFateAtAnEnd();

    // A push button of the form; Return on it while it holds the focus
    // presses it.
    static QPushButton *button(QWidget *parent, const char *name, const QRect &geometry, const QString &caption);

protected:
    // Controls, each with its name as object name (the legend's labels
    // "Abbreviation0" and on).
    QList<QLabel *> Abbreviation;   // the legend, three items each
    QFrame *SeparatorTextButton = nullptr;
    QPushButton *OtherActionButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *SubmitButton = nullptr;
    QLabel *AbbreviationsLabel = nullptr;
    QLabel *WordTranslateLabel = nullptr;
    QLabel *WordtoTranslateLabel = nullptr;
    QLineEdit *WordtoTranslate = nullptr;
    QPlainTextEdit *WordTranslate = nullptr;
    QLabel *KeysLabel = nullptr;
    QLabel *InfokeysLabel = nullptr;
    QLineEdit *Keys = nullptr;

private:
    bool programEnding() const;
    // Shows the alert once the mailer has returned, after `first`; while
    // the program is ending, says its words on standard error at once
    // instead (and `first` runs all the same).
    void alert(const platform::MessageRequest &request, std::function<void()> first);

    SuggestionMailer *mailer_ = nullptr;
    platform::SystemServices *system_ = nullptr;
    const SuggestionServices *suggestions_ = nullptr;
    bool handingOver_ = false;   // `mail` has it, unconfirmed; the window is to go
};
