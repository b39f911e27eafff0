#pragma once

#include "windowbase/ProgramWindow.h"
#include "windowbase/SingleWindow.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;

// The small floating window beside the new-entry window that shows, read
// only, a sample entry of the chosen book: headword, translation and keys.
// The new-entry window fills it. Closing it stores its place and announces
// itself (closed), so that the new-entry window offers its Example button
// again. Its controls are its own; each carries an object name.
class ExampleWD : public QWidget, public ProgramWindow, public SingleWindow<ExampleWD> {
    Q_OBJECT
public:
    // Sets the three fields; the translation breaks its lines with CR.
    void setEntry(const QString &headword, const QString &translation, const QString &keys);

    static constexpr int kWidth = 300;
    static constexpr int kHeight = 445;
    // The gap between the new-entry window's right edge and this window.
    static constexpr int kGap = 4;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend SingleWindow<ExampleWD>;
    // `beside` is the new-entry window: this window floats above it and,
    // without a usable stored place, opens at its top, kGap pixels right of
    // its right edge.
    ExampleWD(const WindowServices &services, QWidget *beside);
    void CreateControls();

    // The controls, each with its name as object name.
    QWidget *Sfondo = nullptr;   // the white panel behind the fields
    QPlainTextEdit *WordtoTranslate = nullptr;
    QPlainTextEdit *WordTranslate = nullptr;
    QPlainTextEdit *Keys = nullptr;
    QLabel *KeysLabel = nullptr;
    QLabel *WordTranslateLabel = nullptr;
    QLabel *WordtoTranslateLabel = nullptr;
    QLabel *TitleLabel = nullptr;
};
