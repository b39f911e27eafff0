/*
 * Tests that the numbered resource items (pictures, link texts, the abbreviations legend and the
 * pointing-hand cursor) are read from the data directory and kept for later calls. Two fixtures
 * point the data directory at the build's shipped data or at an empty temporary directory, and
 * call releaseResourceItems before and after each test so that no kept item or load count carries
 * over. pictureLoadCount and textLoadCount report how often a numbered item was read. Found
 * pictures are read once and then shared, missing pictures are read again on the next call, and
 * texts are read once even when empty or missing. Item files live under pictures/, texts/ and
 * cursors/ and are named by number, for example pictures/213.svg.
 */
#include "resources/ResourceItems.h"

#include "platform/core/DataDirectory.h"

#include "platform/core/MacRoman.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace ResourceItems;

// Every picture item of the program, with its number.
struct PictureItem {
    // Printed with each failure so that the failing item can be found.
    const char *name;
    // Accessor that returns the shared picture handle.
    Picture (*get)();
    // Number passed to pictureLoadCount, and the file name of the picture under pictures/.
    int number;
};

// Each entry pairs an accessor with its number, and the first test walks all 28 entries. An entry
// with the wrong number makes that test fail on the load count.
const PictureItem kPictures[] = {
    {"UpdatePrefMask", &UpdatePrefMask, 173}, {"UpdatePrefIcon", &UpdatePrefIcon, 174},
    {"UpdateIcon2", &UpdateIcon2, 175}, {"AppIconMask", &AppIconMask, 176},
    {"UpdateIcon1", &UpdateIcon1, 177}, {"PrefsGeneralIcon", &PrefsGeneralIcon, 190},
    {"PrefsGeneralMask", &PrefsGeneralMask, 191}, {"icon_miniwindow_mask", &icon_miniwindow_mask, 194},
    {"icon_iconize_mask", &icon_iconize_mask, 195}, {"icon_find_clipboard_mask", &icon_find_clipboard_mask, 196},
    {"icon_iconize", &icon_iconize, 197}, {"icon_miniwindow", &icon_miniwindow, 198},
    {"icon_find_clipboard", &icon_find_clipboard, 199}, {"Icona_Tedesco", &Icona_Tedesco, 205},
    {"Icona_Spagnolo", &Icona_Spagnolo, 206}, {"Icona_Italiano", &Icona_Italiano, 207},
    {"SplashScreen_ita", &SplashScreen_ita, 208}, {"SplashScreen_deu", &SplashScreen_deu, 209},
    {"SplashScreen_esp", &SplashScreen_esp, 210}, {"Icona_Giapponese", &Icona_Giapponese, 211},
    {"back_available", &back_available, 213},
    {"back_unavailable", &back_unavailable, 214}, {"back_forwardmask", &back_forwardmask, 215},
    {"forward_available", &forward_available, 216}, {"forward_unavailable", &forward_unavailable, 218},
    {"SplashScreen_jap", &SplashScreen_jap, 224}, {"SpeakerMask", &SpeakerMask, 229},
    {"SpeakerPict", &SpeakerPict, 230},
};

// Unlike PictureItem, there is no number: text load counts are checked only in the MissingItems
// tests.
struct TextItem {
    const char *name;
    QString (*get)();
};

// All 44 entries must hold the three-line link format checked below.
const TextItem kLinkTexts[] = {
    {"EGaE", &EGaE}, {"EGbE", &EGbE}, {"EGdE", &EGdE}, {"EGeE", &EGeE}, {"EGgE", &EGgE},
    {"EGhE", &EGhE}, {"EGlE", &EGlE}, {"EGmE", &EGmE},
    {"ESaE", &ESaE}, {"ESbE", &ESbE}, {"EScE", &EScE}, {"ESdE", &ESdE}, {"ESeE", &ESeE}, {"ESfE", &ESfE},
    {"ESgE", &ESgE}, {"EShE", &EShE}, {"ESiE", &ESiE}, {"ESlE", &ESlE}, {"ESmE", &ESmE}, {"ESnE", &ESnE},
    {"EIaE", &EIaE}, {"EIbE", &EIbE}, {"EIcE", &EIcE}, {"EIdE", &EIdE}, {"EIeE", &EIeE}, {"EIfE", &EIfE},
    {"EIgE", &EIgE}, {"EIhE", &EIhE}, {"EIiE", &EIiE}, {"EIlE", &EIlE}, {"EImE", &EImE}, {"EInE", &EInE},
    {"EIaI", &EIaI}, {"EIbI", &EIbI}, {"EIcI", &EIcI}, {"EIdI", &EIdI}, {"EIeI", &EIeI}, {"EIfI", &EIfI},
    {"EIgI", &EIgI}, {"EIhI", &EIhI}, {"EIiI", &EIiI}, {"EIlI", &EIlI}, {"EImI", &EImI}, {"EInI", &EInI},
};

// Uses the shipped data directory of the build.
class ShippedItems : public ::testing::Test {
protected:
    // The data directory is set before the release, so nothing kept from another fixture's
    // directory can be returned.
    void SetUp() override
    {
        platform::setDataDirectory(QStringLiteral(BUILD_DATA_DIR));
        releaseResourceItems();
    }
    // Clearing the directory afterwards leaves the next fixture to set its own.
    void TearDown() override
    {
        releaseResourceItems();
        platform::setDataDirectory(QString());
    }
};

// Calling get twice while the load count stays at 1 shows that the second call used the kept
// picture and did not read the file again.
TEST_F(ShippedItems, EveryPictureIsThereAndEachCallReturnsTheSameObject)
{
    for (const auto &p : kPictures) {
        const Picture first = p.get();
        ASSERT_TRUE(first) << p.name;
        EXPECT_FALSE(first->isNull()) << p.name << " (picture " << p.number << ")";
        // Comparing raw pointers checks that both calls return the same object, not just equal
        // pictures.
        EXPECT_EQ(p.get().get(), first.get()) << p.name;
        EXPECT_EQ(pictureLoadCount(p.number), 1) << p.name;
    }
}

// Pictures are shared objects, so a change made through one handle shows through every later call.
TEST_F(ShippedItems, AChangeToAKeptPictureIsSeenByEveryLaterUser)
{
    const Picture icon = UpdateIcon1();
    // The marker text key exists only on this object, so reading it back through a new call proves
    // the object is shared.
    icon->setText(QStringLiteral("marker"), QStringLiteral("seen"));
    EXPECT_EQ(UpdateIcon1()->text(QStringLiteral("marker")), QStringLiteral("seen"));
    // The blinking icon compares objects.
    EXPECT_NE(UpdateIcon1().get(), UpdateIcon2().get());
}

// The size is measured in device-independent pixels, so a high-density screen does not change it.
TEST_F(ShippedItems, SplashPicturesHaveTheCanvasSize)
{
    for (const Picture &p : {SplashScreen_deu(), SplashScreen_esp(), SplashScreen_ita(), SplashScreen_jap()}) {
        // All four splash pictures must be exactly 495 by 229.
        EXPECT_EQ(p->deviceIndependentSize().toSize(), QSize(495, 229));
    }
}

// Pictures and texts are counted per kind, so reading a picture with a given number does not count
// as reading the text with that number.
TEST_F(ShippedItems, PicturesAndTextsAreNumberedApart)
{
    // Picture 173 and text 173, picture 190 and text 190 are different items.
    EXPECT_FALSE(UpdatePrefMask()->isNull());
    // The two texts are recognised by the start of their shipped captions.
    EXPECT_TRUE(EGgE().startsWith(QStringLiteral("BBC News")));
    EXPECT_FALSE(PrefsGeneralIcon()->isNull());
    EXPECT_TRUE(ESfE().startsWith(QStringLiteral("Instituto Cervantes")));
    // Each count is 1: the picture read above and the text read above are counted apart.
    EXPECT_EQ(pictureLoadCount(173), 1);
    EXPECT_EQ(textLoadCount(173), 1);
}

// Each text is a caption, an https address and a help tag, separated by '\n'. Exactly two newlines
// are allowed, so a trailing newline would give four lines and fail.
TEST_F(ShippedItems, EveryLinkTextHasCaptionAddressAndHelpTag)
{
    for (const auto &t : kLinkTexts) {
        const QStringList lines = t.get().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 3) << t.name;
        EXPECT_FALSE(lines[0].isEmpty()) << t.name;
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("https://"))) << t.name;
        EXPECT_FALSE(lines[2].isEmpty()) << t.name;
        // Link files are written as MacRoman: every character has a
        // MacRoman letter ("Español", not "Espa?ol").
        EXPECT_EQ(macroman::toUnicode(macroman::fromUnicode(t.get())), t.get()) << t.name;
    }
}

// For each code, the legend must hold a <code>…</code> block with no nested tag and at least 12
// lines separated by carriage returns.
TEST_F(ShippedItems, TheLegendHoldsABlockForEveryEditionInEnglish)
{
    const QString legend = AbbreviationsLabel();
    for (const char *code : {"ege", "eie", "ese", "jee"}) {
        const QString open = QStringLiteral("<%1>").arg(QLatin1String(code));
        const QString close = QStringLiteral("</%1>").arg(QLatin1String(code));
        // indexOf finds the first occurrence, so a repeated block is checked only once.
        const auto from = legend.indexOf(open);
        const auto to = legend.indexOf(close);
        ASSERT_GE(from, 0) << code;
        ASSERT_GT(to, from) << code;
        // The body runs from just after the opening tag to the closing tag. For example, with
        // "<ege>" (5 characters) at 0 and the close at 20, the body is the 15 characters starting
        // at index 5.
        const QString body = legend.mid(from + open.size(), to - from - open.size());
        EXPECT_FALSE(body.contains(QLatin1Char('<')));
        // Splitting on CR (13) gives one part more than the number of separators, so 12 parts
        // means at least 11 carriage returns.
        EXPECT_GE(body.split(QChar(13)).size(), 12) << code;
    }
}

// The cursor is drawn from the cursors/ directory. Its shape is BitmapCursor only when that
// drawing was loaded.
TEST_F(ShippedItems, ThePointingHandIsOurDrawing)
{
    const QCursor hand = pointingHandCursor();
    EXPECT_EQ(hand.shape(), Qt::BitmapCursor);
    // The hot spot (6, 1) is in the drawing's own pixels.
    EXPECT_EQ(hand.hotSpot(), QPoint(6, 1));
    // Shown pixel for pixel: the drawing's own size, so that the hot spot
    // stays on the fingertip.
    EXPECT_EQ(hand.pixmap().size(), QSize(24, 24));
}

// An empty data directory: nothing can be found.
class MissingItems : public ::testing::Test {
protected:
    // An ASSERT in SetUp stops the test before the data directory is changed.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        platform::setDataDirectory(dir_.path());
        releaseResourceItems();
    }
    void TearDown() override
    {
        releaseResourceItems();
        platform::setDataDirectory(QString());
    }
    // Writes bytes to a path relative to the temporary directory, creating the parent directories
    // first. A failed open stops only this helper, and the test goes on.
    void put(const QString &relative, const QByteArray &bytes)
    {
        const QString path = dir_.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The directory and its files are removed when the fixture is destroyed, after TearDown has
    // cleared the data directory.
    QTemporaryDir dir_;
};

// A missing picture is a valid pointer to a null picture and is not kept. Once the file appears,
// the next call reads it and keeps it.
TEST_F(MissingItems, AMissingPictureIsANullPictureAndIsAskedForAgain)
{
    const Picture missing = back_available();
    ASSERT_TRUE(missing);                 // never a null pointer
    EXPECT_TRUE(missing->isNull());
    EXPECT_EQ(missing->width(), 0);       // a caller may use it at once
    EXPECT_TRUE(back_available()->isNull());
    // Two calls made two reads, because nothing was kept.
    EXPECT_EQ(pictureLoadCount(213), 2);  // nothing kept: asked again

    // An 8 by 8 SVG is enough to make a picture that is not null.
    put(QStringLiteral("pictures/213.svg"),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect width=\"8\" height=\"8\"/></svg>");
    const Picture found = back_available();
    EXPECT_FALSE(found->isNull());
    EXPECT_EQ(back_available().get(), found.get());
    // The third read was kept, so the fourth call did not raise the count.
    EXPECT_EQ(pictureLoadCount(213), 3);
}

// Malformed SVG, undecodable PNG and a zero-size SVG all give a null picture, and both .svg and
// .png names are looked up.
TEST_F(MissingItems, ADamagedPictureFileIsTreatedAsMissing)
{
    put(QStringLiteral("pictures/230.svg"), "<svg this is not svg");
    put(QStringLiteral("pictures/229.png"), "not a png");
    put(QStringLiteral("pictures/198.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0\" height=\"0\"/>");
    EXPECT_TRUE(SpeakerPict()->isNull());
    EXPECT_TRUE(SpeakerMask()->isNull());
    EXPECT_TRUE(icon_miniwindow()->isNull());
}

// Texts are kept after the first read whatever it gave, so later changes to the files go unseen
// until release.
TEST_F(MissingItems, ATextIsReadOnceEvenWhenEmptyOrMissing)
{
    put(QStringLiteral("texts/169.txt"), "Caption\nhttps://a.example/\nTag");
    put(QStringLiteral("texts/170.txt"), "");
    EXPECT_EQ(EGaE(), QStringLiteral("Caption\nhttps://a.example/\nTag"));
    // Written to "English" and then to "German": read once.
    QFile::remove(dir_.path() + QStringLiteral("/texts/169.txt"));
    EXPECT_EQ(EGaE(), QStringLiteral("Caption\nhttps://a.example/\nTag"));
    // Two calls, one read, even though the file was removed in between.
    EXPECT_EQ(textLoadCount(169), 1);

    EXPECT_TRUE(EGbE().isEmpty());
    put(QStringLiteral("texts/170.txt"), "later");
    // The later content is not read, because the empty result is already kept.
    EXPECT_TRUE(EGbE().isEmpty());
    EXPECT_EQ(textLoadCount(170), 1);

    EXPECT_TRUE(EGdE().isEmpty());        // no file at all
    EXPECT_TRUE(EGdE().isEmpty());
    // A text with no file at all is also read only once.
    EXPECT_EQ(textLoadCount(171), 1);
}

// A FIFO in a picture's or text's place hung the start-up; a link to a
// device was read until memory ran out.
TEST_F(MissingItems, AnItemThatIsNoRegularFileIsMissing)
{
    // mkfifo and QFile::link do not create parent directories, so the directories are made first.
    QDir().mkpath(dir_.path() + QStringLiteral("/pictures"));
    QDir().mkpath(dir_.path() + QStringLiteral("/texts"));
    QDir().mkpath(dir_.path() + QStringLiteral("/cursors"));
    // Makes a FIFO readable only by its owner, and returns true on success.
    const auto fifo = [this](const char *relative) {
        return ::mkfifo(QFile::encodeName(dir_.path() + QLatin1Char('/') + QLatin1String(relative)).constData(),
                        0600) == 0;
    };
    // Makes a symbolic link from the item's place to a device.
    const auto link = [this](const char *target, const char *relative) {
        return QFile::link(QLatin1String(target), dir_.path() + QLatin1Char('/') + QLatin1String(relative));
    };
    ASSERT_TRUE(fifo("pictures/213.svg"));
    ASSERT_TRUE(fifo("pictures/214.png"));
    ASSERT_TRUE(link("/dev/zero", "pictures/216.svg"));
    ASSERT_TRUE(link("/dev/urandom", "pictures/218.png"));
    ASSERT_TRUE(fifo("texts/169.txt"));
    ASSERT_TRUE(link("/dev/zero", "texts/170.txt"));
    ASSERT_TRUE(fifo("cursors/3001.svg"));
    EXPECT_TRUE(back_available()->isNull());
    EXPECT_TRUE(back_unavailable()->isNull());
    EXPECT_TRUE(forward_available()->isNull());
    EXPECT_TRUE(forward_unavailable()->isNull());
    EXPECT_TRUE(EGaE().isEmpty());
    EXPECT_TRUE(EGbE().isEmpty());
    // The system shape, not BitmapCursor, shows that the FIFO in the cursor's place counted as
    // missing.
    EXPECT_EQ(pointingHandCursor().shape(), Qt::PointingHandCursor);
}

TEST_F(MissingItems, APngPictureIsRead)
{
    // Saved through QImage::save, which picks PNG from the .png suffix.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QDir().mkpath(dir_.path() + QStringLiteral("/pictures"));
    ASSERT_TRUE(image.save(dir_.path() + QStringLiteral("/pictures/229.png")));
    // The size of a PNG picture is its pixel size, here 3 by 2.
    EXPECT_EQ(SpeakerMask()->size(), QSize(3, 2));
}

TEST_F(MissingItems, AMissingCursorFallsBackToTheSystemHand)
{
    // With no cursor file, the cursor is the system pointing hand, not a bitmap.
    EXPECT_EQ(pointingHandCursor().shape(), Qt::PointingHandCursor);
}

// Release forgets kept texts too, so a file rewritten after the first read is read again.
TEST_F(MissingItems, ReleaseForgetsEveryKeptItem)
{
    put(QStringLiteral("texts/169.txt"), "one");
    EXPECT_EQ(EGaE(), QStringLiteral("one"));
    put(QStringLiteral("texts/169.txt"), "two");
    releaseResourceItems();
    EXPECT_EQ(EGaE(), QStringLiteral("two"));
}

} // namespace
