#include "app/CreditsWindow.h"

#include "edition/Edition.h"
#include "resources/Locales.h"
#include "windowbase/FittedTexts.h"
#include "windowbase/LightPage.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
// The resource texts break lines with CR; a label breaks them with LF.
QString withLineFeeds(QString text)
{
    return text.replace(QChar(13), QChar(10));
}
// The credits close with the acknowledgement of the dictionary data and its
// licence; the Japanese-English edition shows that in its about box instead.
QString creditsText()
{
    QString text = withLineFeeds(Locales::kCreditsWDcreditsTEXT());
#if !defined(EDITION_JE902)
    text += QStringLiteral("\n\n") + Locales::kAboutBoxWDCopryrightTEXT();
#endif
    return text;
}
} // namespace

CreditsWindow::CreditsWindow()
{
    setObjectName(QStringLiteral("CreditsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    AddMenuHandlers();
    // Under a larger desktop font the text grows and the window with it.
    FittedTexts::keepFitted(this);
}

void CreditsWindow::Layout()
{
    setWindowTitle(Locales::kCreditsWDtitle());
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(398, 363);
    setAutoFillBackground(true);
    LightPage::setOnWindow(this);
}

void CreditsWindow::CreateControls()
{
    _CreateControls0();
}

void CreditsWindow::_CreateControls0()
{
    // The system font: the application's, the desktop's unless the
    // application sets its own.
    const QFont system = font();

    CreditsTEXT = new QLabel(creditsText(), this);
    CreditsTEXT->setObjectName(QStringLiteral("CreditsTEXT"));
    CreditsTEXT->setGeometry(20, 16, 358, 295);
    CreditsTEXT->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    CreditsTEXT->setWordWrap(true);
    CreditsTEXT->setFont(system);
    CreditsTEXT_Open();

    PushButton1 = new QPushButton(Locales::kCreditsWDokBTN(), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(298, 323, 80, 20);
    PushButton1->setFont(system);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &CreditsWindow::PushButton1_Action);
#if defined(EDITION_JE902)
    // The button exists now: move it with the rest of the layout.
    PushButton1->move(298, 273);
#endif
}

void CreditsWindow::CreditsTEXT_Open()
{
#if defined(EDITION_JE902)
    useJapaneseEnglishLayout();
#endif
}

void CreditsWindow::useJapaneseEnglishLayout()
{
    CreditsTEXT->setText(withLineFeeds(Locales::kCreditsWDcreditsTEXTJE()));
    CreditsTEXT->resize(358, 245);
    if (PushButton1)
        PushButton1->move(298, 273);
    setFixedSize(398, 313);
}

void CreditsWindow::PushButton1_Action()
{
    close();
}

void CreditsWindow::keyPressEvent(QKeyEvent *event)
{
    // The OK button is the default button, not the cancel button.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
