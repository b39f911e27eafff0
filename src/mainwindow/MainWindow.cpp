#include "mainwindow/MainWindow.h"

#include "app/App.h"
#include "app/Globals.h"
#include "app/Menu.h"
#include "dictionary/EIdb.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/SystemServices.h"
#include "prefs/PrefKeys.h"
#include "resources/Locales.h"
#include "windowmenu/WindowMenuItem.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
QPointer<MainWindow> theWindow;

QString key(const char *name)
{
    return QString::fromLatin1(name);
}
} // namespace

MainWindow *MainWindow::instance()
{
    if (!theWindow)
        theWindow = new MainWindow;
    return theWindow;
}

MainWindow *MainWindow::existing()
{
    return theWindow;
}

MainWindow::MainWindow()
{
    setObjectName(QStringLiteral("MainWindow"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(640, 480);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *row = new QHBoxLayout;
    FindWordFLD = new QLineEdit(central);
    FindWordFLD->setObjectName(QStringLiteral("FindWordFLD"));
    kindOfSearchPOP = new QComboBox(central);
    kindOfSearchPOP->setObjectName(QStringLiteral("kindOfSearchPOP"));
    kindOfSearchPOP->addItem(Locales::kMainWDkindOfSearchPOP1());
    kindOfSearchPOP->insertSeparator(1);
    kindOfSearchPOP->addItem(Locales::kMainWDkindOfSearchPOP2());
    kindOfSearchPOP->addItem(Locales::kMainWDkindOfSearchPOP3());
    chooseDictFilePOP = new QComboBox(central);
    chooseDictFilePOP->setObjectName(QStringLiteral("chooseDictFilePOP"));
    chooseDictFilePOP->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    WorkingARROWS = new QProgressBar(central);
    WorkingARROWS->setObjectName(QStringLiteral("WorkingARROWS"));
    WorkingARROWS->setRange(0, 0);
    WorkingARROWS->setMaximumWidth(60);
    WorkingARROWS->setTextVisible(false);
    WorkingARROWS->setVisible(false);
    row->addWidget(FindWordFLD, 1);
    row->addWidget(kindOfSearchPOP);
    row->addWidget(chooseDictFilePOP);
    row->addWidget(WorkingARROWS);
    layout->addLayout(row);

    MainFLD = new QTextEdit(central);
    MainFLD->setObjectName(QStringLiteral("MainFLD"));
    MainFLD->setReadOnly(true);
    layout->addWidget(MainFLD, 1);

    auto *status = new QLabel(central);
    status->setObjectName(QStringLiteral("AbbreviationsTEXT0"));
    AbbreviationsTEXT.append(status);
    layout->addWidget(status);
    setCentralWidget(central);

    if (App *app = App::instance())
        app->menuDispatcher().installMenuBar(this);
    AddMenuHandlers();
}

MainWindow::~MainWindow() = default;

void MainWindow::AddMenuHandlers()
{
    menuHandlers().add(QStringLiteral("MenuFileClose"), [this] {
        close();
        return true;
    });
    menuHandlers().add(QStringLiteral("MenuFileVisitUs"), [] {
        platform::SystemServices::current().openUrl(QUrl(Locales::OurSiteURL()));
        return true;
    });
}

void MainWindow::enableMenuItems(platform::MenuItem &bar)
{
    for (const char *name : {"MenuFileClose", "MenuFileVisitUs"})
        if (platform::MenuItem *item = bar.find(QString::fromLatin1(name)))
            item->setEnabled(true);
}

void MainWindow::Show()
{
    if (!opened_) {
        opened_ = true;
        Event_Open();
    }
    show();
    raise();
    activateWindow();
}

void MainWindow::Event_Open()
{
    App *app = App::instance();
    if (app && app->AppType)
        setWindowTitle(app->AppType->ApplicationName);

    // The dictionary database: opened when the file exists, created
    // otherwise. An engine failure goes to the caller (the start-up), which
    // reports it and ends the program.
    if (app && !app->percorsoDB.isEmpty()) {
        if (QFileInfo::exists(app->percorsoDB)) {
            theDatabase = std::make_unique<EIdb>();
            theDatabase->Open(app->percorsoDB);
        } else {
            theDatabase = std::make_unique<EIdb>(app->percorsoDB);
        }
    }

    if (app && app->prefs) {
        int kind = app->prefs->getIntValue(key(PrefKeys::kWINkindOfSearch));
        if (kind < 0 || kind > 3 || kind == 1)
            kind = 0;
        kindOfSearchPOP->setCurrentIndex(kind);
        const int height = app->prefs->getIntValue(key(PrefKeys::kWINheight));
        if (height > 0)
            setGeometry(app->prefs->getIntValue(key(PrefKeys::kWINleft)),
                        app->prefs->getIntValue(key(PrefKeys::kWINtop)),
                        app->prefs->getIntValue(key(PrefKeys::kWINwidth)), height);
    }
    FindWordFLD->setFocus();
    if (WindowMenuItem *menu = Menu::instance()->windowMenu())
        menu->AddWindowToMenu(this);
}

void MainWindow::Event_Close()
{
    App *app = App::instance();
    if (app && app->prefs && opened_) {
        const QRect frame = geometry();
        app->prefs->setValue(key(PrefKeys::kWINleft), frame.left());
        app->prefs->setValue(key(PrefKeys::kWINtop), frame.top());
        app->prefs->setValue(key(PrefKeys::kWINwidth), frame.width());
        app->prefs->setValue(key(PrefKeys::kWINheight), frame.height());
        app->prefs->setValue(key(PrefKeys::kWINkindOfSearch), kindOfSearchPOP->currentIndex());
        app->prefs->setValue(key(PrefKeys::kWINshowAbbr), Globals::valueAbbrevation);
    }
    if (WindowMenuItem *menu = Menu::instance()->windowMenu())
        menu->RemoveWindowFromMenu(this);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    App *app = App::instance();
    if (!app || !app->isQuitting()) {
        // Closing without quitting only hides the window.
        event->ignore();
        hide();
        return;
    }
    Event_Close();
    event->accept();
}

void MainWindow::setFound(int displayed, int really)
{
    const QLocale locale;
    QString text;
    if (really < 1) {
        text = Globals::FormatString(Locales::kMainWDFoundLABEL(), QStringLiteral("f"),
                                     locale.toString(displayed));
    } else {
        text = Globals::FormatString(Locales::kMainWDFoundTooManyLABEL(), QStringLiteral("d"),
                                     QString::number(displayed));
        text = Globals::FormatString(text, QStringLiteral("f"), locale.toString(really));
    }
    AbbreviationsTEXT.at(0)->setText(text);
    FoundDisplayed = displayed;
    FoundReally = really;
}

void MainWindow::SearchArrowsManager(bool b)
{
    WorkingARROWS->setVisible(b);
    WorkingARROWS->repaint();
}

void MainWindow::updateChooseDictFilePOP()
{
    chooseDictFilePOP->clear();
    chooseDictFilePOP->addItem(Locales::kMainWDchooseDictFilePOP1());
    chooseDictFilePOP->insertSeparator(chooseDictFilePOP->count());
    chooseDictFilePOP->addItem(Locales::kMainWDchooseDictFilePOP4());
    chooseDictFilePOP->insertSeparator(chooseDictFilePOP->count());
    QStringList names;
    QList<qint32> ids;
    if (theDatabase && theDatabase->booksT)
        theDatabase->booksT->getList(names, ids);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i) == QLatin1String("-"))
            chooseDictFilePOP->insertSeparator(chooseDictFilePOP->count());
        else
            chooseDictFilePOP->addItem(names.at(i), ids.value(i));
    }
    // The row of the selected books: all of them, one of them, or several.
    int row = 0;
    const auto &selected = Globals::seldict2;
    if (selected && selected->arr.size() == 1) {
        const int at = chooseDictFilePOP->findData(selected->arr.first());
        row = at >= 0 ? at : 0;
    } else if (selected && selected->arr.size() > 1) {
        row = 2;
    }
    chooseDictFilePOP->setCurrentIndex(row);
}
