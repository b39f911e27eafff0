#pragma once

#include "support/Controls.h"
#include "windowbase/ElidingPopup.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

// The controls of the suggestion windows (the form that the correction and
// new-entry windows share, their own controls) and of the unfound-words
// window, found by their object names as a user's script would find them.
namespace sgcontrols {

using testsupport::control;

// The form.
inline QLineEdit *WordtoTranslate(const QObject *w) { return control<QLineEdit>(w, QStringLiteral("WordtoTranslate")); }
inline QPlainTextEdit *WordTranslate(const QObject *w)
{
    return control<QPlainTextEdit>(w, QStringLiteral("WordTranslate"));
}
inline QLineEdit *Keys(const QObject *w) { return control<QLineEdit>(w, QStringLiteral("Keys")); }
inline QLabel *WordtoTranslateLabel(const QObject *w) { return control<QLabel>(w, QStringLiteral("WordtoTranslateLabel")); }
inline QLabel *WordTranslateLabel(const QObject *w) { return control<QLabel>(w, QStringLiteral("WordTranslateLabel")); }
inline QLabel *KeysLabel(const QObject *w) { return control<QLabel>(w, QStringLiteral("KeysLabel")); }
inline QLabel *InfokeysLabel(const QObject *w) { return control<QLabel>(w, QStringLiteral("InfokeysLabel")); }
inline QLabel *AbbreviationsLabel(const QObject *w) { return control<QLabel>(w, QStringLiteral("AbbreviationsLabel")); }
// Item k of the abbreviation legend, from 0.
inline QLabel *Abbreviation(const QObject *w, int k)
{
    return control<QLabel>(w, QStringLiteral("Abbreviation%1").arg(k));
}
inline QFrame *SeparatorTextButton(const QObject *w) { return control<QFrame>(w, QStringLiteral("SeparatorTextButton")); }
inline QPushButton *OtherActionButton(const QObject *w)
{
    return control<QPushButton>(w, QStringLiteral("OtherActionButton"));
}
inline QPushButton *CancelButton(const QObject *w) { return control<QPushButton>(w, QStringLiteral("CancelButton")); }
inline QPushButton *SubmitButton(const QObject *w) { return control<QPushButton>(w, QStringLiteral("SubmitButton")); }

// The correction window's hidden label of the entry's book.
inline QLabel *SelectedDictionaryLabel(const QObject *w)
{
    return control<QLabel>(w, QStringLiteral("SelectedDictionaryLabel"));
}

// The new-entry window's own.
inline QLabel *TitleLabel(const QObject *w) { return control<QLabel>(w, QStringLiteral("TitleLabel")); }
inline ElidingPopup *PopupDictionary(const QObject *w)
{
    return control<ElidingPopup>(w, QStringLiteral("PopupDictionary"));
}
inline QPushButton *ExampleBTN(const QObject *w) { return control<QPushButton>(w, QStringLiteral("ExampleBTN")); }

// The unfound-words window.
inline QListWidget *ListBoxUnfoundWords(const QObject *w)
{
    return control<QListWidget>(w, QStringLiteral("ListBoxUnfoundWords"));
}
inline QPushButton *ClearUnfoundedBTN(const QObject *w)
{
    return control<QPushButton>(w, QStringLiteral("ClearUnfoundedBTN"));
}
inline QLabel *LabelShowWords(const QObject *w) { return control<QLabel>(w, QStringLiteral("LabelShowWords")); }

} // namespace sgcontrols
