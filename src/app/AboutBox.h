#pragma once

#include "windowbase/SingleWindow.h"

#include <QDialog>
#include <QList>

class BackdropCanvas;
class QLabel;
class QPushButton;

namespace platform {
class SystemServices;
}

// The about window of the English-Italian, English-German and
// English-Spanish editions: the edition's picture, the version line, the
// rights notice, Credits and OK. An invisible hot spot over the upper right
// of the picture opens the maker's web site. A movable modal dialog, shown
// without waiting; OK closes and deletes it. AboutBoxNOBrindlet is the
// Japanese-English edition's variant. Its controls are its own; each
// carries an object name.
class AboutBox : public QDialog, public SingleWindow<AboutBox> {
public:
    // instance(applicationName, system): the open about window, or a new
    // one; applicationName fills the "%a" of the title, and the site link
    // opens through system.

    // The version line: "Version " and the program's short version.
    static QString versionLine(const QString &shortVersion);

protected:
    enum class Variant { Brindlet, NoBrindlet };
    AboutBox(Variant variant, const QString &applicationName, platform::SystemServices &system);
    AboutBox(const QString &applicationName, platform::SystemServices &system)
        : AboutBox(Variant::Brindlet, applicationName, system)
    {
    }
    friend SingleWindow<AboutBox>;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void OKBTN_Action();
    void CreditsBTN_Action();
    // Opens Locales.OurSiteURL; the press is not claimed (false).
    bool UrlTarvex_MouseDown(int x, int y);
    void UrlTarvex_MouseEnter();
    void UrlTarvex_MouseExit();

    void Layout();
    void CreateControls();
    void _CreateControls0();
    void Canvas1_Open();
    void text_Open(int index);
    void AddMenuHandlers() {}
    void Event_Open();

    // The controls, each with its name as object name.
    BackdropCanvas *Canvas1 = nullptr;
    QPushButton *OKBTN = nullptr;
    QPushButton *CreditsBTN = nullptr;
    QList<QLabel *> text;   // text0 rights notice, text1 version line (text2: acknowledgement)
    QLabel *UrlTarvex = nullptr;

    Variant variant_;
    QString applicationName_;
    platform::SystemServices &system_;
};
