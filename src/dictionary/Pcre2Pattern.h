#pragma once

#include <QByteArray>

#include <functional>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;

// A regular expression over UTF-8 text that ignores case and treats its
// target as one line ("^" and "$" only at the ends). Match positions are
// byte offsets. A pattern that does not compile matches nothing.
class Pcre2Pattern {
public:
    struct Match {
        qsizetype start = 0; // first byte
        qsizetype end = 0;   // one past the last byte
        int group = 0;       // highest capturing group that took part, 0 for none
    };

    explicit Pcre2Pattern(const QByteArray &pattern);
    ~Pcre2Pattern();
    Pcre2Pattern(const Pcre2Pattern &) = delete;
    Pcre2Pattern &operator=(const Pcre2Pattern &) = delete;

    bool isValid() const { return code_ != nullptr; }

    // Calls found for every match from byte offset start on, left to right,
    // each search starting where the previous match ended. The subject must
    // be valid UTF-8 (text built from QString).
    void forEachMatch(const QByteArray &subject, qsizetype start,
                      const std::function<void(const Match &)> &found) const;

private:
    pcre2_real_code_8 *code_ = nullptr;
    pcre2_real_match_data_8 *matchData_ = nullptr;
};
