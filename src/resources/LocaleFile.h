#pragma once

#include <string>
#include <string_view>
#include <vector>

// The format of the localized-text files: the built-in English table that the
// build turns into code, and the per-language files in the data directory
// that override single texts. Plain C++ so that the build-time generator
// needs no Qt.
//
//   # a comment line
//   Locales.kMENUfile = "File"
//   Locales.kErrorPref = "An error occurred reading the preferences file.\r"
//                        "\rPlease relaunch the application."
//
// One entry is a key, "=", and one or more double-quoted pieces that are
// joined; a piece may continue on the following lines. Inside a piece the
// escapes are \r (carriage return), \n (line feed), \t, \" and \\. Every
// other byte, UTF-8 included, stands for itself, so leading and trailing
// spaces inside the quotes belong to the value. The file is UTF-8.
//
// In the built-in file a key may carry an edition's two letters in brackets,
// "Locales.kAboutBoxWDCopryrightTEXT[je]": the build of that edition takes
// this value in place of the plain key's, and other builds drop it.
namespace resources {

struct LocaleEntry {
    std::string key;
    std::string value;
    int line = 0;       // 1-based line of the key
};

struct LocaleFileError {
    int line = 0;
    std::string message;
};

struct LocaleFileContents {
    std::vector<LocaleEntry> entries;   // in file order; duplicates kept
    std::vector<LocaleFileError> errors; // the first kMaxErrors errors
    int moreErrors = 0;                  // errors found beyond those
};

// Errors kept by the parser: enough to mend a file, not a copy of a file
// of garbage.
inline constexpr int kMaxLocaleFileErrors = 100;

// Parses the whole text. A malformed entry is reported and skipped; the
// parser goes on with the next line, so one bad line costs only itself.
LocaleFileContents parseLocaleFile(std::string_view text);

} // namespace resources
