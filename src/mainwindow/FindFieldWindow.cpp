/*
 * Runs the Find in Field dialog. open() either brings the existing dialog forward or builds one
 * through instance(), fills and selects the field, and shows it with QDialog::open so the call
 * returns at once. Find is enabled only while the field has text. Find passes the text to onFind
 * and accepts, and Cancel rejects; both then close, and WA_DeleteOnClose deletes the dialog.
 */
#include "mainwindow/FindFieldWindow.h"

#include "resources/Locales.h"

#include <QLineEdit>
#include <QPushButton>

FindFieldWindow *FindFieldWindow::open(QWidget *parent, const QString &searchedString, FindAction onFind)
{
    // An already open dialog keeps its own text and callback; the searchedString and onFind passed
    // now are dropped.
    if (FindFieldWindow *dialog = existing()) {
        dialog->raise();
        dialog->activateWindow();
        return dialog;
    }
    FindFieldWindow *dialog = instance(parent, std::move(onFind));
    if (!searchedString.isEmpty())
        dialog->FindFLD->setText(searchedString);
    dialog->FindFLD->selectAll();
    // When searchedString is empty, setText is skipped and no textChanged arrives, so the Find
    // button's state is set by this direct call.
    dialog->FindFLD_TextChange();
    dialog->QDialog::open();
    return dialog;
}

FindFieldWindow::FindFieldWindow(QWidget *parent, FindAction onFind)
    : QDialog(parent), onFind_(std::move(onFind))
{
    setObjectName(QStringLiteral("FindFieldWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Locales::FindWDTITLE());
    setFixedSize(300, 79);

    FindFLD = new QLineEdit(this);
    FindFLD->setObjectName(QStringLiteral("FindFLD"));
    FindFLD->setGeometry(13, 13, 268, 22);
    CnacelBTN = new QPushButton(Locales::FindWDCancelBUTTON(), this);
    CnacelBTN->setObjectName(QStringLiteral("CnacelBTN"));
    CnacelBTN->setGeometry(105, 46, 80, 20);
    CnacelBTN->setAutoDefault(false);
    FindBTN = new QPushButton(Locales::FindWDFindBUTTON(), this);
    FindBTN->setObjectName(QStringLiteral("FindBTN"));
    FindBTN->setGeometry(200, 46, 80, 20);
    // Return presses Find. Cancel's autoDefault is off, so it never takes that role when it has
    // focus.
    FindBTN->setDefault(true);
    FindBTN->setEnabled(false);

    connect(FindFLD, &QLineEdit::textChanged, this, &FindFieldWindow::FindFLD_TextChange);
    connect(CnacelBTN, &QPushButton::clicked, this, &FindFieldWindow::CnacelBTN_Action);
    connect(FindBTN, &QPushButton::clicked, this, &FindFieldWindow::FindBTN_Action);
}

void FindFieldWindow::FindFLD_TextChange()
{
    FindBTN->setEnabled(!FindFLD->text().isEmpty());
}

void FindFieldWindow::FindBTN_Action()
{
    const QString text = FindFLD->text();
    // With an empty field nothing happens, and the dialog stays open.
    if (text.isEmpty())
        return;
    if (onFind_)
        onFind_(text);
    accept();
    close();
}

void FindFieldWindow::CnacelBTN_Action()
{
    reject();
    close();
}
