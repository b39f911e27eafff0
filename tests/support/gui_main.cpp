#include "support/OpenWindow.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// A test ends as a run of the program does: no window outlives it, to be
// closed by a later test through services that are gone.
class NoWindowLeftBehind : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        const QStringList left = testsupport::leftoverWindows();
        if (!left.isEmpty())
            ADD_FAILURE() << "windows left after the test: " << qPrintable(left.join(QStringLiteral(", ")));
    }
};

} // namespace

// The program's own platform: offscreen, or offscreen set up as its tests
// need (TestPlatform.cpp).
extern const char testQpaPlatform[];

int main(int argc, char **argv)
{
    // Whether run by ctest, by test discovery (without the test's
    // environment) or by hand, the program runs on its own offscreen
    // platform; another platform named (xcb, to watch) is kept.
    const QByteArray named = qgetenv("QT_QPA_PLATFORM");
    if (named.isEmpty() || named == "offscreen")
        qputenv("QT_QPA_PLATFORM", testQpaPlatform);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new NoWindowLeftBehind);
    return RUN_ALL_TESTS();
}
