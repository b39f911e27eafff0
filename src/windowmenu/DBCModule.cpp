/*
 * Implements the contract checks and the logging of exceptions. Require and Ensure throw
 * exceptions that carry no message, and each one's what() returns a fixed name. LogException is
 * called from inside a catch block, as logged does. It reads the exception being handled and, when
 * the process-wide flag is on, writes the exception's kind and the location to standard error
 * through TellConsole. It then rethrows that same exception. ExceptionName finds the kind by
 * rethrowing the exception against a fixed series of catch clauses.
 */
#include "windowmenu/DBCModule.h"

#include <atomic>
#include <iostream>
#include <regex>
#include <stdexcept>
#include <typeinfo>
#include <variant>

const char *RequireException::what() const noexcept
{
    return "RequireException";
}

const char *EnsureException::what() const noexcept
{
    return "EnsureException";
}

const char *CheckException::what() const noexcept
{
    return "Assertion Exception";
}

namespace DBCModule {

namespace {
// Atomic, so that one thread can turn logging on while another reads the flag without a data race.
std::atomic<bool> logToConsole{false};

// Only these codes count as a malformed pattern. The remaining regex_error codes, such as
// error_complexity, error_stack and error_space, are reported as "RegExException".
bool isPatternError(std::regex_constants::error_type code)
{
    using namespace std::regex_constants;
    return code == error_collate || code == error_ctype || code == error_escape || code == error_backref
        || code == error_brack || code == error_paren || code == error_brace || code == error_badbrace
        || code == error_range || code == error_badrepeat;
}
} // namespace

void Require(bool condition)
{
    if (!condition)
        throw RequireException();
}

void Ensure(bool condition)
{
    if (!condition)
        throw EnsureException();
}

bool LogExceptionsToConsole()
{
    return logToConsole;
}

void setLogExceptionsToConsole(bool on)
{
    logToConsole = on;
}

void LogException(std::string_view location)
{
    const std::exception_ptr current = std::current_exception();
    // With no exception in flight, the bare throw below would call std::terminate, so a
    // CheckException is raised instead.
    if (!current)
        throw CheckException();
    if (logToConsole) {
        TellConsole("Exception type: " + ExceptionName(current));
        TellConsole("Location: " + std::string(location));
    }
    // A bare throw rethrows the very object being handled, so callers can still catch it by its
    // own type.
    throw;
}

std::string ExceptionName(const std::exception_ptr &e)
{
    if (!e)
        return "RuntimeException";
    // The first matching clause wins. For example, std::regex("(") fails with error_paren and is
    // named "RegExSearchPatternException", while a std::out_of_range is named
    // "OutOfBoundsException".
    try {
        std::rethrow_exception(e);
    } catch (const std::bad_cast &) {
        return "IllegalCastException";
    } catch (const std::out_of_range &) {
        return "OutOfBoundsException";
    } catch (const std::bad_variant_access &) {
        return "TypeMismatchException";
    } catch (const std::regex_error &error) {
        return isPatternError(error.code()) ? "RegExSearchPatternException" : "RegExException";
    } catch (const RequireException &) {
        return "RequireException";
    } catch (const EnsureException &) {
        return "EnsureException";
    } catch (const CheckException &) {
        return "Assertion Exception";
    } catch (...) {
        return "RuntimeException";
    }
}

void TellConsole(std::string_view message)
{
    std::cerr << message << '\n' << std::flush;
}

} // namespace DBCModule
