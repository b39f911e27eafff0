#pragma once

#include "windowbase/ElidingPopup.h"
#include "suggestions/SuggestionMail.h"
#include "suggestions/SuggestionForm.h"
#include "suggestions/SuggestionMailer.h"
#include "windowbase/ProgramWindow.h"
#include "windowbase/SingleWindow.h"

#include <QMainWindow>

class ExampleWD;
class QLabel;
class QPushButton;

// The window in which the user proposes a new dictionary entry: headword,
// translation (one sense a line), further search keys and the book, with
// the edition's abbreviation legend. It opens the example window beside
// itself and the unfound-words window on request. Submit hands a complete
// suggestion to the window's own mailer; only a hand-over to `mail` closes
// the window, a failure leaves it open with the user's text. While the
// suggestion is under way the window cannot be closed.
class NewEntryWD : public QMainWindow,
                   public ProgramWindow,
                   public SingleWindow<NewEntryWD>,
                   public SuggestionForm {
    Q_OBJECT
public:
    ~NewEntryWD() override;

    // The content area, fixed.
    static constexpr int kWidth = 616;
    static constexpr int kHeight = 537;

    // Fills the book popup from the book list and chooses its initial row.
    void PopulatePopupMenu();
    // Writes the sample of the chosen book into the example window, which
    // opens when it is closed.
    void PopulateExample();
    // Whether the example window is open.
    bool exampleOpen() const;

    void ExampleBTN_Action();
    void OtherActionButton_Action() override;
    void CancelButton_Action() override;
    void SubmitButton_Action() override;
    void PopupDictionary_Change();
    void setSending(bool sending) override;

    // The suggestion as the fields and the book popup hold it.
    Suggestion suggestion() const;
    // The mailer has handed the suggestion over: the example window and this
    // window close.
    void suggestionSent();
    // The mailer that sends this window's suggestion.
    SuggestionMailer &mailer() { return mailer_; }

    // An unfound word to propose: it becomes the headword, the translation
    // and the keys are emptied.
    void proposeHeadword(const QString &word);

protected:
    // Escape closes the window; Return (outside the translation and the
    // buttons) presses Submit.
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend SingleWindow<NewEntryWD>;
    explicit NewEntryWD(const WindowServices &services);
    void CreateControls();
    void Event_Open();
    // The place the window takes without a usable stored one: the window
    // and the example window beside it centred on the main screen.
    void moveToDefaultPlace();
    ExampleWD *example();
    void closeExample();

    SuggestionMailer mailer_;
    // Controls besides the form's.
    QLabel *TitleLabel = nullptr;
    ElidingPopup *PopupDictionary = nullptr;
    QPushButton *ExampleBTN = nullptr;
};
