#include "MainWindowFixture.h"
#include "support/WholeTexts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

namespace mwtest {
namespace {

using testsupport::misfit;

// Where a popup's rows do not fit its field: a row wider, or the font
// higher. Empty when they fit (a popup that cuts its rows with an ellipsis
// needs only their height).
std::string misfit(const QComboBox *popup, bool rowsWhole)
{
    QStyleOptionComboBox option;
    option.initFrom(popup);
    option.frame = popup->hasFrame();
    const QRect field =
        popup->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, popup);
    const std::string where = popup->objectName().toStdString();
    if (popup->fontMetrics().height() > field.height())
        return where + ": its rows are " + std::to_string(popup->fontMetrics().height()) + " high in "
            + std::to_string(field.height());
    for (int row = 0; rowsWhole && row < popup->count(); ++row)
        if (const int wide = popup->fontMetrics().horizontalAdvance(popup->itemText(row)); wide > field.width())
            return where + " \"" + popup->itemText(row).toStdString() + "\": " + std::to_string(wide) + " wide in "
                + std::to_string(field.width());
    return {};
}

// Where the field's line is higher than its contents leave (a pixel in from
// their top and bottom).
std::string misfit(const QLineEdit *field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    const int room = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field).height() - 2;
    if (field->fontMetrics().height() > room)
        return field->objectName().toStdString() + ": its line is " + std::to_string(field->fontMetrics().height())
            + " high in " + std::to_string(room);
    return {};
}

struct LargerFont : MainWindowTest, ::testing::WithParamInterface<bool> {};

// Under a larger desktop font, the window opened under it or open when it
// comes, every caption and control of the main window shows its text whole,
// the search bar's controls side by side without one over another, and the
// results below them.
TEST_P(LargerFont, ShowsEachTextWhole)
{
    const bool openFirst = GetParam();
    if (openFirst) {
        start();
        w->Show();
    }
    const testsupport::LargerApplicationFont larger(testsupport::kLargerPoints);
    if (!openFirst) {
        start();
        w->Show();
    }
    QCoreApplication::processEvents();

    for (const QLabel *label : w->findChildren<QLabel *>()) {
        if (label->text().isEmpty() || !label->isVisible())
            continue;
        // The status label stands a pixel out on the left, as the results do.
        const std::string wrong = misfit(label);
        const bool overhang = label == panelLabel(w, 0) && wrong.ends_with("reaches outside content");
        EXPECT_TRUE(wrong.empty() || overhang) << wrong;
    }
    EXPECT_EQ(misfit(findButton(w)), "");
    EXPECT_EQ(misfit(booksPopup(w), false), "");
    EXPECT_EQ(misfit(kindPopup(w), true), "");
    EXPECT_EQ(misfit(searchField(w)), "");

    const QList<QWidget *> bar{testsupport::control<QLabel>(w, QStringLiteral("text1")), booksPopup(w),
                               testsupport::control<QLabel>(w, QStringLiteral("text0")), kindPopup(w), busyArrows(w),
                               searchField(w), findButton(w)};
    int bottom = 0;
    for (qsizetype i = 0; i < bar.size(); ++i) {
        bottom = std::max(bottom, bar[i]->geometry().bottom());
        EXPECT_TRUE(w->centralWidget()->rect().contains(bar[i]->geometry())) << bar[i]->objectName().toStdString();
        for (qsizetype j = i + 1; j < bar.size(); ++j)
            EXPECT_FALSE(bar[i]->geometry().intersects(bar[j]->geometry()))
                << bar[i]->objectName().toStdString() << " over " << bar[j]->objectName().toStdString();
    }
    EXPECT_GT(resultsView(w)->geometry().top(), bottom);
}

// Back to the default font, the search bar stands at the design's places
// again and the results start where they did.
TEST_F(MainWindowTest, TheSearchBarTakesItsDesignPlacesBackWithTheDefaultFont)
{
    start();
    w->Show();
    QCoreApplication::processEvents();
    const QList<QWidget *> bar{testsupport::control<QLabel>(w, QStringLiteral("text1")), booksPopup(w),
                               testsupport::control<QLabel>(w, QStringLiteral("text0")), kindPopup(w), busyArrows(w),
                               searchField(w), findButton(w)};
    const int resultsTop = resultsView(w)->y();
    QList<QRect> design;
    for (const QWidget *control : bar)
        design << control->geometry();
    {
        const testsupport::LargerApplicationFont larger(testsupport::kLargerPoints);
        ASSERT_NE(kindPopup(w)->geometry(), design[3]);
    }
    for (qsizetype i = 0; i < bar.size(); ++i)
        EXPECT_EQ(bar[i]->geometry(), design[i]) << bar[i]->objectName().toStdString();
    EXPECT_EQ(resultsView(w)->y(), resultsTop);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, LargerFont, ::testing::Bool(), [](const ::testing::TestParamInfo<bool> &row) {
    return std::string(row.param ? "OnceOpen" : "BeforeOpening");
});

} // namespace
} // namespace mwtest
