/*
 * Parses the localized-text format into entries and error reports in one forward pass over the
 * bytes. Parser::run walks the lines, skips blank and comment lines, and hands every other line to
 * parseEntry, which reads the key, the "=" and the quoted pieces through readPiece. All the steps
 * share pos_ and line_. A failing step reports through report, which caps the kept errors, and
 * fail then skips to the next line so parsing resumes there.
 */
#include "resources/LocaleFile.h"

#include <cctype>

namespace resources {

namespace {

// Letters, digits, "_", "." and brackets are allowed, so "Locales.kAboutBoxWDCopryrightTEXT[je]"
// is one key. The cast keeps bytes above 127 from reaching isalnum as negative values.
bool isKeyChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '[' || c == ']';
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    LocaleFileContents run()
    {
        // A UTF-8 byte order mark is allowed and ignored.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            pos_ = 3;
        // Each pass handles a blank line, a comment line or an entry, and every branch moves pos_
        // forward, so the loop ends.
        while (pos_ < text_.size()) {
            skipBlank();
            if (atEnd())
                break;
            const char c = text_[pos_];
            // Line ends are counted here, so line_ stays the 1-based line of pos_ for the reports.
            if (c == '\n') {
                newline();
                continue;
            }
            if (c == '#') {
                skipLine();
                continue;
            }
            parseEntry();
        }
        return std::move(out_);
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }

    void newline()
    {
        ++pos_;
        ++line_;
    }

    void skipBlank()
    {
        while (!atEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r'))
            ++pos_;
    }

    void skipLine()
    {
        while (!atEnd() && text_[pos_] != '\n')
            ++pos_;
        if (!atEnd())
            newline();
    }

    void report(int line, std::string message)
    {
        // Past the cap an error is only counted, so a file of garbage yields kMaxLocaleFileErrors
        // messages plus one "more errors" number.
        if (out_.errors.size() < size_t(kMaxLocaleFileErrors))
            out_.errors.push_back({line, std::move(message)});
        else
            ++out_.moreErrors;
    }

    // Callers return right after fail, because pos_ is then past the end of the offending line.
    void fail(int line, std::string message)
    {
        report(line, std::move(message));
        // Resynchronise at the next line.
        skipLine();
    }

    void parseEntry()
    {
        // The key's line is kept for the entry and for most reports, because continuation pieces
        // move line_ ahead.
        const int keyLine = line_;
        const size_t keyStart = pos_;
        while (!atEnd() && isKeyChar(text_[pos_]))
            ++pos_;
        // A line that begins with a byte that cannot start a key, such as "=" or a stray BOM,
        // fails here.
        if (pos_ == keyStart) {
            fail(keyLine, "expected a key");
            return;
        }
        std::string key(text_.substr(keyStart, pos_ - keyStart));
        skipBlank();
        if (atEnd() || text_[pos_] != '=') {
            fail(keyLine, "expected \"=\" after the key " + key);
            return;
        }
        ++pos_;
        std::string value;
        int pieces = 0;
        for (;;) {
            skipBlank();
            // A piece may continue on the next line: look past line ends and
            // comment-free blank space for another opening quote.
            size_t probe = pos_;
            // Counts the line ends crossed, so that line_ can be advanced when a continuation is
            // taken.
            int lines = 0;
            while (probe < text_.size() && (text_[probe] == '\n' || text_[probe] == ' '
                                            || text_[probe] == '\t' || text_[probe] == '\r')) {
                if (text_[probe] == '\n')
                    ++lines;
                ++probe;
            }
            // A quote on the current line always starts a piece. A quote on a later line starts
            // one only after a first piece, across at least one line end, with only blank space
            // between. So the first piece must stand on the key's line, and a comment line ends
            // the value.
            if (!atEnd() && text_[pos_] == '"') {
                // piece on this line
            } else if (pieces > 0 && lines > 0 && probe < text_.size() && text_[probe] == '"') {
                // The probed line ends are skipped here and never reach run, so line_ is moved by
                // hand.
                pos_ = probe;
                line_ += lines;
            } else {
                break;
            }
            // A failed piece has already been reported, and the whole entry is dropped.
            if (!readPiece(value, keyLine))
                return;
            ++pieces;
        }
        if (pieces == 0) {
            fail(keyLine, "expected a quoted value for " + key);
            return;
        }
        skipBlank();
        // After the value, only a line end, a comment or the end of the text may follow. `"a" x`
        // fails here and is reported on the current line.
        if (!atEnd() && text_[pos_] != '\n' && text_[pos_] != '#') {
            fail(line_, "unexpected text after the value of " + key);
            return;
        }
        // A trailing comment is skipped together with its line end; a bare line end is left for
        // run to count.
        if (!atEnd() && text_[pos_] == '#')
            skipLine();
        out_.entries.push_back({std::move(key), std::move(value), keyLine});
    }

    // Reads one quoted piece starting at the opening quote and appends it.
    bool readPiece(std::string &value, int keyLine)
    {
        // An escaped quote does not end the piece. A raw line end inside the quotes ends the entry
        // unterminated.
        ++pos_; // opening quote
        while (!atEnd()) {
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c == '\n') {
                fail(keyLine, "unterminated quoted value");
                return false;
            }
            if (c == '\\') {
                // A backslash as the very last byte of the text leaves the piece unterminated.
                if (pos_ + 1 >= text_.size()) {
                    ++pos_;
                    break;
                }
                const char e = text_[pos_ + 1];
                switch (e) {
                case 'r': value += '\r'; break;
                case 'n': value += '\n'; break;
                case 't': value += '\t'; break;
                case '"': value += '"'; break;
                case '\\': value += '\\'; break;
                default:
                    // The report uses line_, which differs from keyLine when the bad escape sits
                    // on a continuation line.
                    fail(line_, std::string("unknown escape \\") + e);
                    return false;
                }
                pos_ += 2;
                continue;
            }
            value += c;
            ++pos_;
        }
        // This is reached only at the end of the text, where there is no line left to skip, so
        // only report is called.
        report(keyLine, "unterminated quoted value");
        return false;
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    LocaleFileContents out_;
};

} // namespace

LocaleFileContents parseLocaleFile(std::string_view text)
{
    return Parser(text).run();
}

} // namespace resources
