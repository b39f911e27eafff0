/*
 * Checks the contract helpers. Require and Ensure throw an exception of their own kind only when
 * the condition fails. LogException rethrows the exception being handled and writes its kind and
 * location to standard error only while console logging is on. logged runs a callable under that
 * logging and passes its result or exception through, and ExceptionName maps an exception to a
 * name. Console logging is shared state, so every test expects it off unless it turns it on with
 * LoggingOn.
 */
#include "windowmenu/DBCModule.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <typeinfo>

namespace {

// Logging switched on for one test, and off again after it.
struct LoggingOn {
    // The destructor turns logging off again even when a failed assertion ends the test early,
    // which the ASSERT_FALSE on the default in the next test needs.
    LoggingOn() { DBCModule::setLogExceptionsToConsole(true); }
    ~LoggingOn() { DBCModule::setLogExceptionsToConsole(false); }
};

std::string nameOf(std::exception_ptr e)
{
    return DBCModule::ExceptionName(e);
}

} // namespace

TEST(ContractChecks, AHeldConditionRaisesNothingAFailedOneItsOwnKind)
{
    EXPECT_NO_THROW(DBCModule::Require(true));
    EXPECT_NO_THROW(DBCModule::Ensure(true));
    EXPECT_THROW(DBCModule::Require(false), RequireException);
    EXPECT_THROW(DBCModule::Ensure(false), EnsureException);
    // Neither kind is the other.
    try {
        DBCModule::Require(false);
        FAIL();
    } catch (const EnsureException &) {
        FAIL() << "a failed precondition is no EnsureException";
    } catch (const RequireException &e) {
        EXPECT_STREQ(e.what(), "RequireException");
    }
}

TEST(ContractChecks, LogExceptionRaisesTheVerySameObjectAgainAndWritesNothingWhileLoggingIsOff)
{
    // Logging must be off here so that the captured output can be expected empty.
    ASSERT_FALSE(DBCModule::LogExceptionsToConsole());
    const void *caught = nullptr;
    const void *rethrown = nullptr;
    testing::internal::CaptureStderr();
    try {
        try {
            DBCModule::Ensure(false);
        } catch (const EnsureException &e) {
            caught = &e;
            DBCModule::LogException("NotifyingMenuItem.AddHandler");
        }
    } catch (const EnsureException &e) {
        rethrown = &e;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(caught, nullptr);
    // Comparing the two addresses shows that the rethrow passes on the very object that was
    // caught, not a new one.
    EXPECT_EQ(rethrown, caught);
}

TEST(ContractChecks, WithLoggingOnTheKindAndTheLocationAreWritten)
{
    LoggingOn on;
    testing::internal::CaptureStderr();
    EXPECT_THROW(DBCModule::logged("NotifyingMenuItem.AddHandler", [] { DBCModule::Ensure(false); }),
                 EnsureException);
    // One line for the kind and one for the location, each ending in a newline.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Exception type: EnsureException\nLocation: NotifyingMenuItem.AddHandler\n");
}

TEST(ContractChecks, LoggedPassesResultsAndForeignExceptionsThrough)
{
    EXPECT_EQ(DBCModule::logged("here", [] { return 7; }), 7);
    // An exception of any kind leaves as it came, not as another kind.
    EXPECT_THROW(DBCModule::logged("here", [] { throw std::out_of_range("index"); }), std::out_of_range);
    EXPECT_THROW(DBCModule::logged("here", [] { throw 42; }), int);
}

TEST(ContractChecks, LogExceptionOutsideACatchRaisesACheckException)
{
    // With no exception being handled there is nothing to rethrow, so a CheckException comes
    // instead.
    EXPECT_THROW(DBCModule::LogException("nowhere"), CheckException);
}

TEST(ContractChecks, ExceptionNamesByKind)
{
    struct Case {
        const char *what;
        std::exception_ptr e;
        const char *name;
    };
    // Standard exceptions map by type, and regex_error is split by its code: a parenthesis error
    // counts as a malformed pattern and other codes as the general kind. Anything else, a thrown
    // int included, falls back to RuntimeException.
    const Case cases[] = {
        {"failed precondition", std::make_exception_ptr(RequireException()), "RequireException"},
        {"failed postcondition", std::make_exception_ptr(EnsureException()), "EnsureException"},
        {"assertion", std::make_exception_ptr(CheckException()), "Assertion Exception"},
        {"bad cast", std::make_exception_ptr(std::bad_cast()), "IllegalCastException"},
        {"index out of range", std::make_exception_ptr(std::out_of_range("i")), "OutOfBoundsException"},
        {"malformed pattern", std::make_exception_ptr(std::regex_error(std::regex_constants::error_paren)),
         "RegExSearchPatternException"},
        {"other regex failure", std::make_exception_ptr(std::regex_error(std::regex_constants::error_complexity)),
         "RegExException"},
        {"another standard kind", std::make_exception_ptr(std::runtime_error("x")), "RuntimeException"},
        {"not even a standard exception", std::make_exception_ptr(3), "RuntimeException"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nameOf(c.e), c.name) << c.what;
}
