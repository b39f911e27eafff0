/*
 * Gives the tests typed access to each control of the preferences window by looking it up by its
 * object name through testsupport::control, so a test reads and drives the window as a user would.
 * The helpers are grouped by the toolbar and the frame's buttons, then the General, Speech and
 * Update pages. Each helper repeats its search on every call and keeps no state, so they may be
 * called in any order while the window exists.
 */
#pragma once

#include "prefswindow/PreferencesWD.h"
#include "support/Controls.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>

// The preferences window's controls, found by their object names.
namespace prefcontrols {

using testsupport::control;

// The toolbar's button of a page (0 General, 1 Speech, 2 Update).
inline QAction *pageButton(const PreferencesWD *w, int page)
{
    // The array's order makes the page index match the stacked pages; page must be 0, 1 or 2,
    // since the array holds only three names.
    static const char *const names[] = {"General", "Speech", "Update"};
    // The action is found by its object name, not its caption: the third button is named Update
    // but captioned Updates.
    return control<QAction>(w, QString::fromLatin1(names[page]));
}
inline QList<QAction *> pageButtons(const PreferencesWD *w)
{
    // Always three actions in page order, so the index of a checked action is its page number.
    return {pageButton(w, 0), pageButton(w, 1), pageButton(w, 2)};
}
inline QStackedWidget *pages(const PreferencesWD *w)
{
    // The stack whose current index is the page that shows.
    return control<QStackedWidget>(w, QStringLiteral("Panel"));
}
inline QPushButton *okButton(const PreferencesWD *w)
{
    return control<QPushButton>(w, QStringLiteral("SaveBTN"));
}
inline QPushButton *cancelButton(const PreferencesWD *w)
{
    return control<QPushButton>(w, QStringLiteral("CancelBTN"));
}
inline QPushButton *restoreButton(const PreferencesWD *w)
{
    return control<QPushButton>(w, QStringLiteral("RestoreButton"));
}

// General page.
inline QComboBox *fontsPopup(const PreferencesWD *w)
{
    return control<QComboBox>(w, QStringLiteral("FontsPOPUP"));
}
inline QComboBox *sizePopup(const PreferencesWD *w)
{
    return control<QComboBox>(w, QStringLiteral("SizePOPUP"));
}
inline QLabel *previewText(const PreferencesWD *w)
{
    return control<QLabel>(w, QStringLiteral("PreviewTEXT"));
}
inline QFrame *previewFrame(const PreferencesWD *w)
{
    return control<QFrame>(w, QStringLiteral("PreviewRECT"));
}
// 0: "Show text as:", 1: "Size:".
inline QLabel *accessKeyLabel(const PreferencesWD *w, int i)
{
    // The index is appended to the name, so 0 finds AccKeyTEXT0 and 1 finds AccKeyTEXT1.
    return control<QLabel>(w, QStringLiteral("AccKeyTEXT%1").arg(i));
}

// Speech page.
inline QListWidget *voicesList(const PreferencesWD *w)
{
    return control<QListWidget>(w, QStringLiteral("SpeechVoicesLIST"));
}
inline QSlider *speedSlider(const PreferencesWD *w)
{
    return control<QSlider>(w, QStringLiteral("SpeechSpeedSLIDE"));
}
inline QWidget *speedNotches(const PreferencesWD *w)
{
    return control<QWidget>(w, QStringLiteral("SpeechSpeedNOTCH"));
}
inline QPushButton *tryButton(const PreferencesWD *w)
{
    return control<QPushButton>(w, QStringLiteral("TryBTN"));
}

// Update page.
inline QCheckBox *allowCheck(const PreferencesWD *w)
{
    return control<QCheckBox>(w, QStringLiteral("AllowCHK"));
}
inline QPushButton *checkButton(const PreferencesWD *w)
{
    return control<QPushButton>(w, QStringLiteral("CheckBTN"));
}
inline QLabel *lastCheckText(const PreferencesWD *w)
{
    return control<QLabel>(w, QStringLiteral("LastCheckTEXT"));
}
inline QProgressBar *busyArrows(const PreferencesWD *w)
{
    // Found as a plain progress bar; a test that needs to know whether it turns casts it further.
    return control<QProgressBar>(w, QStringLiteral("ChasingArrows1"));
}
inline QLabel *description(const PreferencesWD *w)
{
    return control<QLabel>(w, QStringLiteral("text2"));
}

} // namespace prefcontrols
