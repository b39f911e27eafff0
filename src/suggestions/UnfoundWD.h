#pragma once

#include "windowbase/ProgramWindow.h"
#include "windowbase/SingleWindow.h"

#include <QMainWindow>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The list of the stored unfound words, one a row. A click on a word makes
// it the headword of the new-entry window (opening that window when it is
// closed); Clear List empties the stored list. The window is resizable and
// keeps its frame.
class UnfoundWD : public QMainWindow, public ProgramWindow, public SingleWindow<UnfoundWD> {
    Q_OBJECT
public:
    // The content area at creation, also its smallest size.
    static constexpr int kWidth = 250;
    static constexpr int kHeight = 350;
    // The most words the list shows. The program adds no word to the stored
    // list, so only a foreign or damaged preferences file holds more; the
    // list then shows the first ones, and the count all that are stored.
    static constexpr int kShownWords = 10000;

    void ListBoxUnfoundWords_CellClick(QListWidgetItem *item);
    void ClearUnfoundedBTN_Action();
    // Lays the controls out for the content area's size.
    void Event_Resized();


protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend SingleWindow<UnfoundWD>;
    explicit UnfoundWD(const WindowServices &services);
    void CreateControls();
    void Event_Open();
    void showCount(qsizetype stored);

    // Controls.
    QListWidget *ListBoxUnfoundWords = nullptr;
    QPushButton *ClearUnfoundedBTN = nullptr;
    QLabel *LabelShowWords = nullptr;
};
