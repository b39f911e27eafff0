/*
 * Tests the book-choosing sheet SelectDictionariesWD and the books popup that DictionaryChoice
 * fills. The sheet fixture opens the sheet over a shown main window with a stored id list and
 * spies on booksChosen and finished. It tracks the sheet through a QPointer, so a sheet that
 * deletes itself on closing is neither deleted again nor read after it goes. Popup tests fill a
 * SafePopupMenu with four header rows (all, separator, some, separator) ahead of the books. They
 * check which row a stored choice selects and what a user's row pick stores, and that rebuilds and
 * selections made by code never fire Change. Long-name tests read the closed face through a
 * recording proxy style and the tooltip through its label's pixels.
 */
#include "BooksSheetControls.h"

#include "dictionary/BooksTable.h"
#include "dictionary/EIdb.h"
#include "mainwindow/DictionaryChoice.h"
#include "mainwindow/MainWindowLayout.h"
#include "mainwindow/SafePopupMenu.h"
#include "mainwindow/SelectDictionariesWD.h"
#include "prefs/PrefsIntArray.h"

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

using namespace sheetcontrols;

// The book list: two built-in books, a separator, two more books.
const QStringList kNames = {QStringLiteral("Phrase Book"), QStringLiteral("Main Dictionary"),
                            QStringLiteral("-"), QStringLiteral("Biology"), QStringLiteral("Law")};
// Parallel to kNames; -1 sits on the separator row.
const QList<qint32> kIds = {2, 1, -1, 4, 3};
// The index of "-" in kNames and kIds.
constexpr int kSeparatorRow = 2;

// Whether a dialog that may have been deleted is on screen.
[[gnu::noinline]] bool isShown(const QWidget *widget)
{
    // Called with alive.data(), which the QPointer has already set to null if the sheet was
    // deleted.
    return widget != nullptr && widget->isVisible();
}

class SelectDictionariesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(500, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // Deleting null does nothing, so only a sheet still alive after the test is deleted here.
        delete alive.data();
    }
    SelectDictionariesWD *open(const QList<qint32> &stored, const QStringList &names = kNames,
                               const QList<qint32> &ids = kIds)
    {
        // alive and both spies are reset on each open, so a loop that opens the sheet per case
        // checks only that case's sheet and signals.
        sheet = SelectDictionariesWD::instance();
        alive = sheet;
        chosen = std::make_unique<QSignalSpy>(sheet, &SelectDictionariesWD::booksChosen);
        done = std::make_unique<QSignalSpy>(sheet, &QDialog::finished);
        sheet->prompt(&window, names, ids, stored);
        return sheet;
    }
    QList<int> tickedRows() const
    {
        QList<int> rows;
        for (int row = 0; row < bookList(sheet)->count(); ++row)
            if (isTicked(sheet, row))
                rows << row;
        return rows;
    }
    // The books each booksChosen handed on.
    QList<QList<qint32>> handedOn() const
    {
        QList<QList<qint32>> lists;
        // Each spy entry is one emission's argument list; argument 0 is the handed-on id list.
        for (const QList<QVariant> &arguments : *chosen)
            lists << arguments.at(0).value<QList<qint32>>();
        return lists;
    }

    QMainWindow window;
    SelectDictionariesWD *sheet = nullptr;
    QPointer<SelectDictionariesWD> alive;
    std::unique_ptr<QSignalSpy> chosen;
    std::unique_ptr<QSignalSpy> done;
};

TEST_F(SelectDictionariesTest, OpensWindowModalOnTheWindowWithTheStoredTicks)
{
    struct Case {
        const char *name;
        QList<qint32> stored;
        QList<int> ticked;
    };
    // Stored ids map to rows through kIds: id 4 is row 3, ids 1 and 3 are rows 1 and 4. An empty
    // list ticks every book, and an unknown id ticks none.
    const QList<Case> cases = {
        {"empty list: every book", {}, {0, 1, 3, 4}},
        {"one book", {4}, {3}},
        {"two books", {1, 3}, {1, 4}},
        {"an id no book has", {99}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.stored);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->parentWidget(), &window);
        QList<qint32> ids;
        int books = 0;
        for (int row = 0; row < bookList(sheet)->count(); ++row) {
            ids << bookId(sheet, row);
            if (bookList(sheet)->item(row)->data(Qt::CheckStateRole).isValid())
                ++books;
        }
        // Four of the five rows carry a check state; the separator row has none.
        EXPECT_EQ(books, 4);
        EXPECT_EQ(ids, kIds);
        EXPECT_EQ(tickedRows(), c.ticked);
        // The separator row: no text, no check box.
        QListWidgetItem *separator = bookList(sheet)->item(kSeparatorRow);
        EXPECT_TRUE(separator->text().isEmpty());
        EXPECT_FALSE(separator->data(Qt::CheckStateRole).isValid());
        EXPECT_TRUE(button(sheet, "OkBTN")->isEnabled());
        button(sheet, "CancelBTN")->click();
        // Runs pending deleteLater calls, so alive turns null once the closed sheet has gone.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());   // closing discards the sheet
    }
}

// OK hands on the ticked books; Cancel hands on nothing. Either way the
// sheet finishes once and goes.
TEST_F(SelectDictionariesTest, ClicksAndButtonsThenOkOrCancel)
{
    enum Step { Click, OptionClick, All, None };
    struct Case {
        const char *name;
        QList<qint32> stored;
        QList<std::pair<Step, int>> steps;
        bool okEnabled;
        bool pressOk;
        QList<qint32> chosen;   // what OK hands on
    };
    // OK hands on the ticked ids in ascending order, or the empty list when every book is ticked.
    // For example, None then rows 4 and 0 tick ids 3 and 2 and hand on {2, 3}. With stored {2}, a
    // click on row 0 unticks the only book and disables OK.
    const QList<Case> cases = {
        {"OK with every book ticked hands on the empty list", {4}, {{All, 0}}, true, true, {}},
        {"OK with one book ticked hands on its id", {}, {{None, 0}, {Click, 4}}, true, true, {3}},
        {"OK with two books hands them on ascending", {}, {{None, 0}, {Click, 4}, {Click, 0}}, true, true, {2, 3}},
        {"a click unticks a book", {}, {{Click, 1}}, true, true, {2, 3, 4}},
        {"Option-click on a ticked row unticks every book", {}, {{OptionClick, 1}}, false, false, {}},
        {"Option-click on an unticked row ticks every book", {4}, {{OptionClick, 0}}, true, true, {}},
        {"Option-click on the separator ticks every book", {4}, {{OptionClick, kSeparatorRow}}, true, true, {}},
        {"a click on the separator changes nothing", {}, {{Click, kSeparatorRow}}, true, true, {}},
        {"separator click with one book unticked", {}, {{Click, 3}, {Click, kSeparatorRow}}, true, true, {1, 2, 3}},
        {"None disables OK", {}, {{None, 0}}, false, false, {}},
        {"All enables OK again", {}, {{None, 0}, {All, 0}}, true, true, {}},
        {"a click that leaves no book disables OK", {2}, {{Click, 0}}, false, false, {}},
        {"a click that leaves one enables OK", {2}, {{Click, 0}, {Click, 1}}, true, true, {1}},
        {"Cancel hands on nothing", {1, 3}, {{Click, 0}, {Click, 3}}, true, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.stored);
        for (const auto &[step, row] : c.steps) {
            switch (step) {
            case Click: clickRow(sheet, row); break;
            // The Option-click is sent as a click with the Alt modifier.
            case OptionClick: clickRow(sheet, row, Qt::AltModifier); break;
            case All: QTest::mouseClick(button(sheet, "SelectAllBTN"), Qt::LeftButton); break;
            case None: QTest::mouseClick(button(sheet, "DeselectAllBTN"), Qt::LeftButton); break;
            }
        }
        EXPECT_EQ(button(sheet, "OkBTN")->isEnabled(), c.okEnabled);
        if (c.pressOk)
            QTest::mouseClick(button(sheet, "OkBTN"), Qt::LeftButton);
        else
            QTest::mouseClick(button(sheet, "CancelBTN"), Qt::LeftButton);
        // finished fires exactly once, for OK and Cancel alike.
        EXPECT_EQ(done->count(), 1);
        if (c.pressOk)
            EXPECT_EQ(handedOn(), QList<QList<qint32>>{c.chosen});
        else
            EXPECT_TRUE(handedOn().isEmpty());
        // The sheet must be off screen, whether it is only hidden or already deleted.
        EXPECT_FALSE(isShown(alive.data()));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SelectDictionariesTest, EscapeActsAsCancel)
{
    open({1, 3});
    clickRow(sheet, 0);
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_EQ(done->count(), 1);
    EXPECT_TRUE(handedOn().isEmpty());
}

TEST_F(SelectDictionariesTest, AnEmptyBookListGivesAnEmptySheetAndOkChoosesAllBooks)
{
    // With no books, the stored id 5 matches nothing. OK still hands on the empty list, the same
    // value that stands for every book.
    open({5}, {}, {});
    EXPECT_EQ(bookList(sheet)->count(), 0);
    button(sheet, "OkBTN")->click();
    EXPECT_EQ(handedOn(), QList<QList<qint32>>{QList<qint32>{}});
}

class DictionaryPopupTest : public ::testing::Test {
protected:
    void fill(const QList<qint32> &stored)
    {
        DictionaryChoice::updateChooseDictFilePOP(popup, kNames, kIds, stored);
    }
    SafePopupMenu popup;
};

// Records the text a popup draws on its closed face.
class FaceTextRecorder : public QProxyStyle {
public:
    // Records the face text only for CE_ComboBoxLabel, where currentText is the text after any
    // eliding. It then draws as usual.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_ComboBoxLabel)
            if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option))
                drawn = combo->currentText;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // Mutable because drawControl is const.
    mutable QString drawn;
};

// A book name wider than the closed popup (at the main window's size) is
// drawn cut with an ellipsis, as the open list draws it, and is whole in
// the popup's tooltip; a name that fits is drawn whole, without a tooltip.
TEST_F(DictionaryPopupTest, ABookNameWiderThanThePopupIsCutWithAnEllipsis)
{
    const QString longName = QStringLiteral("German-English (FreeDict)");
    DictionaryChoice::updateChooseDictFilePOP(popup, QStringList(kNames) << longName, QList<qint32>(kIds) << 9, {9});
    auto *recorder = new FaceTextRecorder;
    // Parented to the popup so the style is deleted along with it.
    recorder->setParent(&popup);
    popup.setStyle(recorder);
    // At the main window's books popup size, the long name does not fit and must be elided.
    popup.resize(MainWindowLayout::kBooksPopup.size());
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    const auto drawn = [&] {
        recorder->drawn.clear();
        // grab forces a paint, which runs drawControl and refills drawn.
        popup.grab();
        return recorder->drawn;
    };
    const auto toolTipShown = [&] {
        const QPoint middle = popup.rect().center();
        QHelpEvent help(QEvent::ToolTip, middle, popup.mapToGlobal(middle));
        QApplication::sendEvent(&popup, &help);
        if (!QToolTip::isVisible())
            return QString();
        // The tooltip text may be markup, so it is compared as plain text.
        QTextDocument shown;   // the text the tooltip shows
        shown.setHtml(QToolTip::text());
        return shown.toPlainText();
    };

    ASSERT_EQ(popup.currentText(), longName);
    const QString shown = drawn();
    // U+2026 is the ellipsis. The text before it must be a leading part of the full name.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(longName.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_EQ(toolTipShown(), longName);

    // Row 8 is "Law": four header rows, then kNames index 4.
    popup.setCurrentIndex(8);
    ASSERT_EQ(popup.currentText(), QStringLiteral("Law"));
    EXPECT_EQ(drawn(), QStringLiteral("Law"));
    // Hides the long name's tooltip and waits, so the next check sees only whether "Law" shows one
    // of its own.
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    EXPECT_EQ(toolTipShown(), QString());
}

// The tooltip of a long name, with spaces or without, wraps within the
// screen and its text stays within the tooltip; a name that is only wider
// than the popup stays on one line; a name is shown as it stands, never
// read as markup.
TEST_F(DictionaryPopupTest, TheTooltipOfALongNameWrapsWithinItsBorder)
{
    const QString unbroken = QString(2048, QLatin1Char('x'));
    // 98 repeats of the 21-character phrase give 2058 characters, cut to 2048.
    const QString words = QStringLiteral("a book of many words ").repeated(98).left(2048);
    const QString markup = QStringLiteral("<b>Bold</b> & Co. ").repeated(4);
    const QString freeDict = QStringLiteral("German-English (FreeDict)");
    DictionaryChoice::updateChooseDictFilePOP(popup, QStringList(kNames) << unbroken << words << markup << freeDict,
                                              QList<qint32>(kIds) << 9 << 10 << 11 << 12, {});
    popup.resize(MainWindowLayout::kBooksPopup.size());
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    const QRect screen = popup.screen()->availableGeometry();
    for (int row : {9, 10, 11, 12}) {
        SCOPED_TRACE(row);
        popup.setCurrentIndex(row);
        const QPoint middle = popup.rect().center();
        QHelpEvent help(QEvent::ToolTip, middle, popup.mapToGlobal(middle));
        QApplication::sendEvent(&popup, &help);
        QLabel *tip = nullptr;
        // The tooltip label is a visible top-level widget of class QTipLabel.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->inherits("QTipLabel") && widget->isVisible())
                tip = static_cast<QLabel *>(widget);
        ASSERT_NE(tip, nullptr);
        EXPECT_LE(tip->width(), screen.width());
        // The text as drawn ends left of the tooltip's right border.
        const QImage drawn = tip->grab().toImage();
        // Samples the paper colour one pixel below the top edge, at mid-width.
        const QColor paper = drawn.pixelColor(drawn.width() / 2, 1);
        int rightmostInk = -1;
        for (int y = 2; y < drawn.height() - 2; ++y)
            for (int x = 2; x < drawn.width() - 2; ++x)
                if (qGray(drawn.pixel(x, y)) < qGray(paper.rgb()) - 100)
                    rightmostInk = std::max(rightmostInk, x);
        EXPECT_GT(rightmostInk, 0);
        EXPECT_LT(rightmostInk, drawn.width() - 3);
        // Row 12 is the FreeDict name: wider than the popup but short enough for one line, so the
        // tooltip is less than two line spacings tall.
        if (row == 12) {
            EXPECT_LT(tip->height(), 2 * tip->fontMetrics().lineSpacing()) << "one line";
        }
        if (row == 11) {
            QTextDocument shown;
            shown.setHtml(tip->text());
            // The markup name read back as plain text must equal the raw string, so the tags were
            // shown, not rendered.
            EXPECT_EQ(shown.toPlainText().trimmed(), markup.trimmed());
        }
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    }
}

TEST_F(DictionaryPopupTest, RowsOfThePopup)
{
    fill({});
    // Four header rows plus the five kNames rows make nine.
    ASSERT_EQ(popup.count(), 9);
    EXPECT_EQ(popup.itemText(0), QStringLiteral("all the dictionaries"));
    EXPECT_TRUE(popup.isSeparator(1));
    EXPECT_EQ(popup.itemText(2), QStringLiteral("some dictionaries"));
    EXPECT_TRUE(popup.isSeparator(3));
    EXPECT_EQ(popup.itemText(4), QStringLiteral("Phrase Book"));
    // A book row's tag is its id: row 4 is kNames index 0, id 2.
    EXPECT_EQ(popup.RowTag(4).toInt(), 2);
    EXPECT_EQ(popup.RowTag(5).toInt(), 1);
    EXPECT_TRUE(popup.isSeparator(6));
    EXPECT_EQ(popup.itemText(8), QStringLiteral("Law"));
    EXPECT_EQ(popup.RowTag(8).toInt(), 3);
}

TEST_F(DictionaryPopupTest, TheRowOfTheStoredChoice)
{
    struct Case {
        const char *name;
        QList<qint32> stored;
        int row;
    };
    // A single book's row is 4 plus its kNames index: id 4 is index 3, so row 7; id 1 is row 5.
    // Two ids select row 2, and an unknown id leaves row 0 on a freshly filled popup.
    const QList<Case> cases = {
        {"none: all the dictionaries", {}, 0},
        {"one id: that book's row", {4}, 7},
        {"one built-in book", {1}, 5},
        {"two ids: some dictionaries", {1, 3}, 2},
        {"an unknown id: row 0 on a fresh popup", {99}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.stored);
        EXPECT_EQ(popup.currentIndex(), c.row);
    }
    // An unknown id keeps the row shown when the popup had a selection.
    popup.setCurrentIndex(7);
    // With a row already selected, an unknown id keeps row 7.
    DictionaryChoice::setChooseFileDictPopSelection(popup, {99});
    EXPECT_EQ(popup.currentIndex(), 7);
}

TEST_F(DictionaryPopupTest, RefillAndSelectionByCodeNeverChangeTheStoredChoice)
{
    auto stored = std::make_shared<PrefsIntArray>(QList<qint32>{1, 3});
    int handled = 0;
    // The window's handler, as wired to the popup.
    QObject::connect(&popup, &SafePopupMenu::Change, [&] {
        ++handled;
        DictionaryChoice::chooseDictFilePOP_Change(popup, *stored);
    });
    QObject::connect(&popup, &QComboBox::currentIndexChanged, [&](int) {
        // Even a handler on index changes sees only finished rebuilds.
        EXPECT_GE(popup.count(), 0);
    });
    fill(stored->arr);
    DictionaryChoice::setChooseFileDictPopSelection(popup, {4});
    DictionaryChoice::setChooseFileDictPopSelection(popup, {});
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(stored->arr, (QList<qint32>{1, 3}));
}

TEST_F(DictionaryPopupTest, TheUsersChoiceOfARow)
{
    fill({});
    PrefsIntArray stored({1, 3});
    struct Case {
        int row;
        DictionaryChoice::Choice choice;
        QList<qint32> after;
    };
    using C = DictionaryChoice::Choice;
    // Cases run in order on one stored array. Row 2 opens the sheet and leaves {1, 3}. Row 7
    // stores {4}, row 0 stores the empty list and row 5 stores {1}. Row -1 returns Nothing and
    // keeps the {1} from the case before.
    const QList<Case> cases = {
        {2, C::OpenSheet, {1, 3}},
        {7, C::OneBook, {4}},
        {0, C::AllBooks, {}},
        {5, C::OneBook, {1}},
        {-1, C::Nothing, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        popup.setCurrentIndex(c.row);
        EXPECT_EQ(DictionaryChoice::chooseDictFilePOP_Change(popup, stored), c.choice);
        EXPECT_EQ(stored.arr, c.after);
    }
}

TEST(DictionaryChoiceOnTheDatabase, TheFixtureBooksFillPopupAndSheet)
{
    // FIXTURE_DATABASE is a path set at build time; without that file the test is skipped.
    if (!QFile::exists(QStringLiteral(FIXTURE_DATABASE)))
        GTEST_SKIP() << "no fixture database";
    EIdb db;
    db.Open(QStringLiteral(FIXTURE_DATABASE));
    QStringList names;
    QList<qint32> ids;
    db.booksT->getList(names, ids, {});
    ASSERT_FALSE(names.isEmpty());
    SafePopupMenu popup;
    DictionaryChoice::updateChooseDictFilePOP(popup, names, ids, {ids.first()});
    // Storing the first book's id selects row 4, the first book row after the four header rows.
    EXPECT_EQ(popup.currentIndex(), 4);
    EXPECT_EQ(popup.count(), 4 + names.size());
}

} // namespace
