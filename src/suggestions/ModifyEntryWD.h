#pragma once

#include "suggestions/SuggestionForm.h"
#include "suggestions/SuggestionMail.h"
#include "suggestions/SuggestionMailer.h"
#include "windowbase/ProgramWindow.h"
#include "windowbase/SingleWindow.h"

#include <QMainWindow>

class QLabel;

// The correction window: the user corrects one entry of the results
// (headword, translation one sense a line, further search keys) and submits
// the correction, which the window's own mailer sends to the maker. The
// entry as it was found is kept beside the fields for the mail. The window
// is a sheet of the main window; the edition's abbreviation legend stands
// under the translation. Only a hand-over to `mail` closes it; a failure
// leaves it open with the user's text. While the correction is under way
// the window can be neither closed nor left for the new-entry window.
class ModifyEntryWD : public QMainWindow,
                      public ProgramWindow,
                      public SingleWindow<ModifyEntryWD>,
                      public SuggestionForm {
    Q_OBJECT
public:
    ~ModifyEntryWD() override;

    // The content area, fixed.
    static constexpr int kWidth = 616;
    static constexpr int kHeight = 513;

    // Shows the window as a sheet of `parent`: attached to it and modal to
    // it alone, placed over its top edge; no field holds the focus.
    void ShowWithin(QWidget *parent);
    // Fills the fields with an entry of the results and keeps it as the old
    // entry: the translation's senses, separated by "; ", one a line.
    void setEntry(const QString &word, const QString &translation, const QString &keys, const QString &book);

    void OtherActionButton_Action() override;
    void CancelButton_Action() override;
    void SubmitButton_Action() override;
    void setSending(bool sending) override;

    // The correction as the fields hold it, with the entry as it was found.
    Suggestion suggestion() const;
    // The mailer that sends this window's correction.
    SuggestionMailer &mailer() { return mailer_; }

    // The entry as it was found (translation lines separated by CR).
    QString OldWord;
    QString OldTranslate;
    QString OldKeys;

protected:
    // Escape closes the window; Return (outside the translation and the
    // buttons) presses Submit.
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend SingleWindow<ModifyEntryWD>;
    explicit ModifyEntryWD(const WindowServices &services);
    void CreateControls();
    void Event_Open();

    SuggestionMailer mailer_;
    // Controls besides the form's.
    QLabel *SelectedDictionaryLabel = nullptr;   // hidden: the entry's book
};
