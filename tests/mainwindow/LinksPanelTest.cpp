#include "MainWindowFixture.h"

#include "links/LinkInstaller.h"
#include "prefs/PrefKeys.h"
#include "resources/Locales.h"
#include "resources/ResourceItems.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <set>

using mwtest::MainWindowTest;

namespace {

// The three lines of a text item.
QStringList itemLines(const QString &item)
{
    return item.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Copies the shipped files of a folder of the data directory (the link
// texts, the cursors) into the test's own data directory.
void provide(const QString &dataDir, const QString &folder)
{
    const QDir from(QStringLiteral(BUILD_DATA_DIR "/") + folder);
    ASSERT_TRUE(QDir(dataDir).mkpath(folder));
    for (const QString &name : from.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from.filePath(name), dataDir + QLatin1Char('/') + folder + QLatin1Char('/') + name));
}

struct LinksPanelTest : MainWindowTest {
    void SetUp() override
    {
        // The English-German edition, whatever this build's: it has links.
        edition = AppTypeConst::derive(QStringLiteral("eg902"), false, AppTypeConst::Texts::fromLocales());
        provide(data.path(), QStringLiteral("texts"));
        provide(data.path(), QStringLiteral("cursors"));
        // Items kept from another test's data directory are read again.
        ResourceItems::releaseResourceItems();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        ResourceItems::releaseResourceItems();
    }

    PanelLabel *label(int i) const { return panelLabel(w, i); }

    // Link files of our own in "Links"/"English", so that no installation
    // takes place.
    void useLinkFiles(const QList<QPair<int, QByteArray>> &files)
    {
        const QString english = links::linksFolderPath(dataFolder()) + QStringLiteral("/English");
        ASSERT_TRUE(QDir().mkpath(english));
        for (const auto &[slot, bytes] : files)
            writeFile(english + QLatin1Char('/') + links::linkFileName(slot), bytes);
    }

    bool showsLinkCursor(const QWidget *widget)
    {
        const QCursor shown = widget->cursor();
        const QCursor &link = w->linkCursor();
        if (shown.shape() != link.shape())
            return false;
        // The cursor read once: the same picture every time.
        return shown.shape() != Qt::BitmapCursor || shown.pixmap().cacheKey() == link.pixmap().cacheKey();
    }
};

} // namespace

TEST_F(LinksPanelTest, FirstStartShowsTheEditionsLinks)
{
    start();
    // The eight links of the English-German edition, installed into
    // "English" and "German"; the bottom row stays empty.
    const QDir linksDir(links::linksFolderPath(dataFolder()));
    for (const QString &language : links::languageFolders())
        EXPECT_TRUE(linksDir.exists(language)) << language.toStdString();
    const QMap<int, QString (*)()> items = {{1, ResourceItems::EGaE},  {2, ResourceItems::EGbE},
                                            {4, ResourceItems::EGdE},  {5, ResourceItems::EGeE},
                                            {7, ResourceItems::EGgE},  {8, ResourceItems::EGhE},
                                            {10, ResourceItems::EGlE}, {11, ResourceItems::EGmE}};
    for (const QString &language : {QStringLiteral("English"), QStringLiteral("German")})
        EXPECT_EQ(QDir(linksDir.filePath(language)).entryList(QDir::Files).size(), 8) << language.toStdString();

    for (int slot = 1; slot <= 12; ++slot) {
        SCOPED_TRACE(slot);
        if (!items.contains(slot)) {
            EXPECT_TRUE(label(slot)->text().isEmpty());   // no placeholder letter left
            EXPECT_TRUE(label(slot)->linkText().isEmpty());
            EXPECT_TRUE(label(slot)->toolTip().isEmpty());
            continue;
        }
        const QStringList lines = itemLines(items.value(slot)());
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(label(slot)->text(), lines[0]);
        EXPECT_EQ(label(slot)->linkText(), lines[0] + QStringLiteral("\r\r") + lines[1]);
        EXPECT_TRUE(label(slot)->toolTip().contains(lines[2].toHtmlEscaped()));
        EXPECT_TRUE(label(slot)->isVisibleTo(w));
    }
    EXPECT_EQ(label(0)->palette().color(QPalette::WindowText), QColor(147, 147, 147));
    EXPECT_TRUE(label(0)->isVisibleTo(w));
}

// Link files that cannot be installed (a full disk, or something in the
// way) are reported as a failed save is, and the labels stay empty; a start
// that installs them says nothing.
TEST_F(LinksPanelTest, LinksThatCannotBeInstalledAreReported)
{
    start();
    EXPECT_TRUE(services.messages.isEmpty());
    stop();

    ASSERT_TRUE(QDir(links::linksFolderPath(dataFolder())).removeRecursively());
    writeFile(links::linksFolderPath(dataFolder()), "in the way");
    start();
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages.first().message, Locales::kErrorLinksNotInstalledTEXT());
    EXPECT_TRUE(services.messages.first().explanation.contains(links::linksFolderPath(dataFolder())))
        << services.messages.first().explanation.toStdString();
    EXPECT_EQ(services.messages.first().icon, platform::MessageIcon(platform::AlertType::Stop));
    for (int slot = 1; slot <= 12; ++slot)
        EXPECT_TRUE(label(slot)->text().isEmpty()) << slot;
}

TEST_F(LinksPanelTest, EachEditionFillsItsOwnSlots)
{
    struct Case {
        const char *code;
        std::set<int> filled;
    };
    const Case cases[] = {
        {"es902", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"ei902", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"je902", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromLatin1(c.code);
        edition = AppTypeConst::derive(code, code.startsWith(QLatin1String("je")), AppTypeConst::Texts::fromLocales());
        start();
        for (int slot = 1; slot <= 12; ++slot)
            EXPECT_EQ(!label(slot)->text().isEmpty(), c.filled.count(slot) == 1) << slot;
        stop();
    }
}

TEST_F(LinksPanelTest, APressOpensOnlyAWebAddress)
{
    useLinkFiles({
        {1, "Tarvex\rhttps://www.tarvex.example/page\rOur site\r"},
        {2, "Local file\nfile:///etc/passwd\nA file of this computer\n"},
        {4, "Only a caption"},
        {5, "Script\r\njavascript:alert(1)\r\nA script\r\n"},
        {7, "<b>Bold?</b>\nhttp://example.org/a?b=c\n<i>tip</i> & more\n"},
    });
    start();
    struct Case {
        int index;
        const char *opens;   // nullptr: nothing opens
        int beeps;
    };
    const Case cases[] = {
        {1, "https://www.tarvex.example/page", 0},   // a three-line file opens its address
        {7, "http://example.org/a?b=c", 0},
        {0, nullptr, 0},    // the status label
        {3, nullptr, 0},    // an empty link label
        {2, nullptr, 1},    // file: is never opened
        {4, nullptr, 1},    // no address
        {5, nullptr, 1},    // another scheme
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        services.urls.clear();
        services.beeps = 0;
        QTest::mouseClick(label(c.index), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        if (c.opens) {
            ASSERT_EQ(services.urls.size(), 1);
            EXPECT_EQ(services.urls.first(), QUrl(QString::fromLatin1(c.opens)));
        } else {
            EXPECT_TRUE(services.urls.isEmpty());
        }
        EXPECT_EQ(services.beeps, c.beeps);
    }
    // Captions and tooltips from a link file are shown as plain text.
    EXPECT_EQ(label(7)->text(), QStringLiteral("<b>Bold?</b>"));
    EXPECT_EQ(label(7)->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label(7)->toolTip().contains(QStringLiteral("&lt;i&gt;tip&lt;/i&gt; &amp; more")));
    EXPECT_EQ(label(4)->text(), QStringLiteral("Only a caption"));
    EXPECT_TRUE(label(4)->toolTip().isEmpty());
    // The labels read the user's files; nothing was installed beside them.
    EXPECT_FALSE(QDir(links::linksFolderPath(dataFolder())).exists(QStringLiteral("German")));
}

// A caption wider than its label ends in an ellipsis, within the label,
// instead of being cut mid-letter; its link still opens. A long tooltip,
// with spaces or without, wraps within the screen instead of running off it
// on one line.
TEST_F(LinksPanelTest, LongCaptionsAndTooltipsStayWithinTheirPlace)
{
    const QByteArray longCaption = "Wikipedia, the free encyclopedia in English and German";
    const QByteArray words = QByteArray("a tooltip of many words ").repeated(86).left(2048);
    const QByteArray unbroken = QByteArray("x").repeated(2048);
    useLinkFiles({
        {1, longCaption + "\nhttps://a.example/\n" + words + "\n"},
        {2, "Short\nhttps://b.example/\n" + unbroken + "\n"},
    });
    start();
    const QString full = QString::fromLatin1(longCaption);
    ASSERT_GT(label(1)->fontMetrics().horizontalAdvance(full), label(1)->width());
    EXPECT_TRUE(label(1)->text().endsWith(QChar(0x2026))) << label(1)->text().toStdString();
    EXPECT_TRUE(full.startsWith(label(1)->text().chopped(1)));
    EXPECT_LE(label(1)->fontMetrics().horizontalAdvance(label(1)->text()), label(1)->width());
    EXPECT_EQ(label(2)->text(), QStringLiteral("Short"));
    QTest::mouseClick(label(1), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_EQ(services.urls, QList<QUrl>{QUrl(QStringLiteral("https://a.example/"))});

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (int slot : {1, 2}) {
        SCOPED_TRACE(slot);
        QToolTip::showText(label(slot)->mapToGlobal(QPoint(4, 4)), label(slot)->toolTip(), label(slot));
        QWidget *tip = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->inherits("QTipLabel") && widget->isVisible())
                tip = widget;
        ASSERT_NE(tip, nullptr);
        EXPECT_LE(tip->width(), screen.width());
        QToolTip::hideText();
    }
}

// Open or closed, the triangle is the same bare arrow, turned: the open
// state draws no frame around it.
TEST_F(LinksPanelTest, TheTriangleLooksTheSameOpenAndClosed)
{
    start();
    ASSERT_TRUE(w->linksOpen());
    const QImage open = triangle(w)->grab().toImage();
    w->setLinksOpen(false);
    const QImage closed = triangle(w)->grab().toImage();
    ASSERT_EQ(open.size(), closed.size());
    ASSERT_EQ(open.width(), open.height());
    // The closed arrow is the open one mirrored across the diagonal.
    int differing = 0;
    for (int y = 0; y < open.height(); ++y)
        for (int x = 0; x < open.width(); ++x)
            differing += open.pixel(x, y) != closed.pixel(y, x);
    EXPECT_EQ(differing, 0);
    w->setLinksOpen(true);
}

TEST_F(LinksPanelTest, PointerOverLinksEmptyLabelsAndTheTriangle)
{
    start();
    enum class Event { Enter, Move, Leave };
    enum class Shows { Link, Arrow };
    struct Step {
        QWidget *widget;
        Event event;
        Shows shows;
    };
    QWidget *arrow = triangle(w);
    const Step steps[] = {
        {label(1), Event::Enter, Shows::Link},    // a link
        {label(1), Event::Move, Shows::Link},
        {label(1), Event::Leave, Shows::Arrow},
        {label(3), Event::Enter, Shows::Arrow},   // an empty link label
        {label(3), Event::Move, Shows::Arrow},
        {label(3), Event::Leave, Shows::Arrow},
        {label(0), Event::Enter, Shows::Arrow},   // the status label
        {label(0), Event::Leave, Shows::Arrow},
        {arrow, Event::Enter, Shows::Arrow},
        {arrow, Event::Leave, Shows::Arrow},
        {label(2), Event::Move, Shows::Link},     // another link, the same cursor
        {label(2), Event::Leave, Shows::Arrow},
        {label(1), Event::Enter, Shows::Link},
    };
    int n = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(n++);
        const QPointF at(4, 4);
        switch (step.event) {
        case Event::Enter: {
            QEnterEvent enter(at, step.widget->mapTo(w, at), step.widget->mapToGlobal(at));
            QCoreApplication::sendEvent(step.widget, &enter);
            break;
        }
        case Event::Move: {
            QMouseEvent move(QEvent::MouseMove, at, step.widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(step.widget, &move);
            break;
        }
        case Event::Leave: {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(step.widget, &leave);
            break;
        }
        }
        if (step.shows == Shows::Link)
            EXPECT_TRUE(showsLinkCursor(step.widget));
        else
            EXPECT_EQ(step.widget->cursor().shape(), Qt::ArrowCursor);
    }
}

TEST_F(LinksPanelTest, TheTriangleFoldsThePanelByOneColumn)
{
    start();
    ASSERT_EQ(w->linksHeight(), 48);
    struct Case {
        int height;       // before the click
        int closed;       // after closing the panel
        bool toExpand;    // the expand/collapse button expands next
    };
    const Case cases[] = {
        {520, 472, false},
        {460, 412, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        ASSERT_TRUE(w->linksOpen());
        w->setWindowHeight(c.height);
        ASSERT_EQ(w->windowHeight(), c.height);

        triangle(w)->click();
        EXPECT_FALSE(w->linksOpen());
        EXPECT_EQ(triangle(w)->arrowType(), Qt::RightArrow);
        EXPECT_EQ(w->windowHeight(), c.closed);
        EXPECT_EQ(w->isWindowToExpand(), c.toExpand);
        EXPECT_EQ(w->minimumHeight(), 136 + barsHeight(w));
        for (int i = 1; i <= 12; ++i)
            EXPECT_FALSE(label(i)->isVisibleTo(w)) << i;
        EXPECT_TRUE(label(0)->isVisibleTo(w));

        if (c.toExpand) {
            // The toolbar's button now expands the window and opens the panel.
            toolItem(w, "ExpandCollapseBTN")->trigger();
            EXPECT_TRUE(w->linksOpen());
            EXPECT_EQ(w->windowHeight(), 520 + w->linksHeight());
        } else {
            triangle(w)->click();
            EXPECT_TRUE(w->linksOpen());
            EXPECT_EQ(w->windowHeight(), c.height);
        }
        EXPECT_EQ(triangle(w)->arrowType(), Qt::DownArrow);
        EXPECT_EQ(w->minimumHeight(), 183 + barsHeight(w));
        for (int i = 1; i <= 12; ++i)
            EXPECT_TRUE(label(i)->isVisibleTo(w)) << i;
    }
}

TEST_F(LinksPanelTest, OpeningAndClosingThePanelOfTheSmallestWindowGivesItsHeightBack)
{
    start();
    triangle(w)->click();
    ASSERT_FALSE(w->linksOpen());
    // The user makes the window as low as it goes with the panel closed.
    w->resize(w->width(), w->minimumHeight());
    const int smallest = w->windowHeight();
    ASSERT_EQ(smallest, 136 + toolbarHeight(w));

    // Open: one column taller, and never below the open panel's minimum.
    triangle(w)->click();
    ASSERT_TRUE(w->linksOpen());
    EXPECT_EQ(w->windowHeight(), std::max(smallest + w->linksHeight(), 183 + toolbarHeight(w)));

    // Closed again: the height it had.
    triangle(w)->click();
    ASSERT_FALSE(w->linksOpen());
    EXPECT_EQ(w->windowHeight(), smallest);
}

TEST_F(LinksPanelTest, TheSmallestWindowComesBackAsLowAfterARestart)
{
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open);
        start();
        triangle(w)->click();
        if (w->linksOpen() != open)
            triangle(w)->click();
        // As low as the window goes in that state of the panel.
        w->resize(w->width(), w->minimumHeight());
        const int height = w->windowHeight();
        ASSERT_EQ(height, (open ? 183 : 136) + toolbarHeight(w));
        stop();

        start();
        EXPECT_EQ(w->linksOpen(), open);
        EXPECT_EQ(w->windowHeight(), height);
        stop();
    }
}

namespace {
// Every frame the window takes, as its size changes.
struct FrameLog : QObject {
    QWidget *window;
    QList<QRect> frames;
    explicit FrameLog(QWidget *w) : window(w) { w->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window && event->type() == QEvent::Resize)
            frames << window->frameGeometry();
        return false;
    }
};
} // namespace

// Near the bottom of the screen the panel opens downwards as far as the
// screen goes: the window keeps its top, and its frame (the border below
// the content too) ends at the bottom of the available area. It is never
// asked for a height that passes the bottom, for which a desktop would push
// the window up.
TEST_F(LinksPanelTest, OpeningThePanelKeepsTheWindowOnTheScreen)
{
    start();
    w->setLinksOpen(false);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int bottom = area.top() + area.height();
    // 20 pixels to spare: the column of 48 does not fit.
    w->move(w->x(), bottom - w->frameGeometry().height() - 20);
    QCoreApplication::processEvents();
    const int top = w->geometry().top();
    const FrameLog log(w);
    w->setLinksOpen(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->geometry().top(), top);
    EXPECT_EQ(w->frameGeometry().bottom() + 1, bottom);
    ASSERT_FALSE(log.frames.isEmpty());
    for (const QRect &frame : log.frames)
        EXPECT_LE(frame.bottom() + 1, bottom) << "asked for a height of " << frame.height();
}

TEST_F(LinksPanelTest, ThePanelsStateSurvivesARestart)
{
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open);
        start();
        if (w->linksOpen() != open)
            triangle(w)->click();
        const int height = w->windowHeight();
        stop();

        TarvexPrefs stored(prefsFile(), QString::fromLatin1(PrefKeys::kVersionName));
        EXPECT_EQ(stored.getBoolValue(QString::fromLatin1(PrefKeys::kWINshowAbbr)), open);

        start();
        EXPECT_EQ(w->linksOpen(), open);
        EXPECT_EQ(triangle(w)->arrowType(), open ? Qt::DownArrow : Qt::RightArrow);
        EXPECT_EQ(label(1)->isVisibleTo(w), open);
        EXPECT_TRUE(label(0)->isVisibleTo(w));
        EXPECT_EQ(w->windowHeight(), height);
        stop();
    }
}
