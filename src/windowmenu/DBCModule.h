#pragma once

#include <exception>
#include <string>
#include <string_view>

// Contract checks of the Window menu's classes and the logging of the
// exceptions their operations catch. A failed precondition raises a
// RequireException, a failed postcondition an EnsureException. The
// exceptions carry no message: their kind tells which contract failed
// (what() gives the kind's name).
class RequireException : public std::exception {
public:
    const char *what() const noexcept override;
};

class EnsureException : public std::exception {
public:
    const char *what() const noexcept override;
};

// A failed assertion; nothing in the program raises it.
class CheckException : public std::exception {
public:
    const char *what() const noexcept override;
};

namespace DBCModule {

// Raises a RequireException when the condition is false.
void Require(bool condition);
// Raises an EnsureException when the condition is false.
void Ensure(bool condition);

// Logging of caught exceptions to standard error: off unless turned on.
bool LogExceptionsToConsole();
void setLogExceptionsToConsole(bool on);

// Call inside a catch block. While logging is on, writes the kind of the
// exception being handled ("Exception type: ...") and the location
// ("Location: ..."); then raises that same exception object again.
// Outside a catch block it raises a CheckException.
[[noreturn]] void LogException(std::string_view location);

// The name of an exception's kind: "RequireException", "EnsureException",
// "Assertion Exception" (CheckException), "IllegalCastException",
// "OutOfBoundsException", "TypeMismatchException",
// "RegExSearchPatternException" (a malformed pattern), "RegExException"
// (any other regular-expression failure), else "RuntimeException".
std::string ExceptionName(const std::exception_ptr &e);

// Writes one line to standard error.
void TellConsole(std::string_view message);

// Runs the body; an exception it raises is logged with the location and
// raised again, so the caller sees it as if nothing had caught it.
template <class Body>
decltype(auto) logged(std::string_view location, Body &&body)
{
    try {
        return body();
    } catch (...) {
        LogException(location);
    }
}

} // namespace DBCModule
