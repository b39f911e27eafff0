/*
 * Finds the update window's widgets for tests through testsupport::control and each widget's
 * object name, and fires the icon timer once without waiting for it.
 */
#pragma once

#include "support/Controls.h"
#include "updatecheck/VersionCheckResultsWD.h"

#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

// The update window's controls, found by their object names.
namespace updatecontrols {

using testsupport::control;

inline QPushButton *downloadButton(const VersionCheckResultsWD *w)
{
    return control<QPushButton>(w, QStringLiteral("VersChecResWDokBTN"));
}
inline QPushButton *laterButton(const VersionCheckResultsWD *w)
{
    return control<QPushButton>(w, QStringLiteral("VersChecResWDcancBTN"));
}
inline QPushButton *disableButton(const VersionCheckResultsWD *w)
{
    return control<QPushButton>(w, QStringLiteral("VersChecResWDdisableBTN"));
}
inline QLabel *title(const VersionCheckResultsWD *w)
{
    return control<QLabel>(w, QStringLiteral("UpdateLABEL"));
}
inline QPlainTextEdit *text(const VersionCheckResultsWD *w)
{
    return control<QPlainTextEdit>(w, QStringLiteral("UpdateTEXT"));
}
inline QLabel *icon(const VersionCheckResultsWD *w)
{
    return control<QLabel>(w, QStringLiteral("Canvas1"));
}
inline QTimer *iconTimer(const VersionCheckResultsWD *w)
{
    return control<QTimer>(w, QStringLiteral("Timer1"));
}
// One tick of the icon's timer, as the event loop would run it.
inline void tick(const VersionCheckResultsWD *w)
{
    // Invokes the timer's timeout signal by name, so the window's next icon step runs at once
    // whether or not the timer is active.
    QMetaObject::invokeMethod(iconTimer(w), "timeout");
}

} // namespace updatecontrols
