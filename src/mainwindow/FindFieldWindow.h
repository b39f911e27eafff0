#pragma once

#include "windowbase/SingleWindow.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

// The find dialog of Edit > Find in Field: one field, Cancel and Find. It
// opens with the last searched text; Find hands the text to the window
// (which searches and keeps it as its searched text) and closes the dialog,
// found or not. At most one is open; closing deletes it.
class FindFieldWindow : public QDialog, public SingleWindow<FindFieldWindow> {
    Q_OBJECT
public:
    using FindAction = std::function<void(const QString &text)>;

    // The open dialog, or a new one over `parent`, filled with
    // searchedString and shown (modal for the user, without waiting).
    static FindFieldWindow *open(QWidget *parent, const QString &searchedString, FindAction onFind);

private:
    friend SingleWindow<FindFieldWindow>;
    FindFieldWindow(QWidget *parent, FindAction onFind);
    void FindFLD_TextChange();
    void FindBTN_Action();
    void CnacelBTN_Action();

    FindAction onFind_;
    // Controls; each carries its name as its object name.
    QLineEdit *FindFLD = nullptr;
    QPushButton *CnacelBTN = nullptr;
    QPushButton *FindBTN = nullptr;
};
