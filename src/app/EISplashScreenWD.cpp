#include "app/EISplashScreenWD.h"

#include "app/BackdropCanvas.h"
#include "edition/Edition.h"
#include "resources/ResourceItems.h"
#include "windowbase/LightPage.h"

#include <QTimer>

EISplashScreenWD::EISplashScreenWD()
{
    setObjectName(QStringLiteral("EISplashScreenWD"));
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    AddMenuHandlers();
    Event_Open();
}

void EISplashScreenWD::Layout()
{
    // A plain box: a frame without title bar, fixed size, default placement.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(495, 219);
    LightPage::setOnWindow(this);
}

void EISplashScreenWD::CreateControls()
{
    _CreateControls0();
}

void EISplashScreenWD::_CreateControls0()
{
    EISplashScreenCanvas = new BackdropCanvas(this);
    EISplashScreenCanvas->setObjectName(QStringLiteral("EISplashScreenCanvas"));
    EISplashScreenCanvas->setGeometry(0, 0, 495, 219);
    // Made with the picture its open handler gives it, so that no other
    // picture is drawn only to be replaced.
    EISplashScreenCanvas->setBackdrop(backdropPicture());
    EISplashScreenCanvas_Open();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // One second, not about one: a coarse timer may end it up to 5% early or late.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setSingleShot(false);
    connect(Timer1, &QTimer::timeout, this, &EISplashScreenWD::Timer1_Action);
    Timer1->start();
}

ResourceItems::Picture EISplashScreenWD::backdropPicture()
{
#if defined(EDITION_EG902)
    return ResourceItems::SplashScreen_deu();
#elif defined(EDITION_ES902)
    return ResourceItems::SplashScreen_esp();
#else
    // The English-Italian picture, which any other edition keeps as well.
    return ResourceItems::SplashScreen_ita();
#endif
}

void EISplashScreenWD::EISplashScreenCanvas_Open()
{
    EISplashScreenCanvas->setBackdrop(backdropPicture());
}

void EISplashScreenWD::Event_Open()
{
    theCountDownNumber = 1;
}

void EISplashScreenWD::Timer1_Action()
{
    if (theCountDownNumber > 1) {
        --theCountDownNumber;
        return;
    }
    Timer1->stop();
    close();
}
