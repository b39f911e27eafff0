#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The SQL front end: turns a statement of the program's dialect into
// SQLite's.
//
// - Names may be quoted in square brackets: [Dictionary].
// - REGEX is the regular-expression match (SQLite's REGEXP backed by our
//   PCRE2 function): "x REGEX 'p'" is true when p matches the text of x.
// - A text literal is quoted with apostrophes; inside it a backslash
//   escapes the next character for the purpose of finding the literal's
//   end, and a doubled apostrophe stands for one. The literal's text, with
//   its backslashes, becomes a bound parameter: literals never become SQL
//   text, so no literal can change the statement.
// - Everything else is names, numbers and the operators of SQL expressions;
//   anything the front end cannot read (other quotes, comments, ";",
//   parameters) raises VException, as does a REGEX pattern that does not
//   compile.
struct TranslatedSql {
    QString sql;            // SQLite's text with ?1, ?2, ... for the literals
    QStringList parameters; // the literals' texts, in order

    // Every "subject REGEX 'pattern'" condition of the statement, for a
    // planner that answers them from an index.
    struct RegexCondition {
        QString subject;    // the expression before REGEX as written, e.g. "d.searchIn"
        QString pattern;    // the literal's text
    };
    std::vector<RegexCondition> regexConditions;

    // The WHERE condition as a tree of AND, OR and leaves, where a leaf is
    // either one of the REGEX conditions or any other comparison.
    struct Condition {
        enum class Kind { Other, Regex, And, Or };
        Kind kind = Kind::Other;
        int regex = -1; // index into regexConditions for Kind::Regex
        std::vector<Condition> children;
        // The condition's text in sql: [start, end), parentheses around
        // it included (and perhaps the blank after it).
        qsizetype start = 0;
        qsizetype end = 0;
    };
    // What a planner needs to restrict the records of a statement
    // "SELECT ... FROM tables WHERE condition [ORDER BY ...]" whose
    // condition is made only of AND, OR, parentheses and comparisons of
    // names, numbers and literals; missing for any other statement.
    struct Plan {
        std::vector<std::pair<QString, QString>> tables; // (alias or name, table)
        Condition where;
        qsizetype fromStart = 0;  // "FROM" in sql
        qsizetype whereStart = 0; // the condition's text in sql
        qsizetype whereEnd = 0;
        // The names of "ORDER BY name, name ..." as written ("d.original"),
        // when the statement ends with such a list of names in ascending
        // order; empty otherwise.
        QStringList orderBy;
    };
    std::optional<Plan> plan;
};

class SqlTranslator {
public:
    SqlTranslator() = delete;

    static TranslatedSql translate(const QString &statement);

    // A field calculation ("LOWER(CONCAT(a,' ',b))") as an SQLite expression
    // over the record's columns, for a generated column. Its literals are
    // written into the text with SQL quoting.
    static QString translateCalculation(const QString &calculation);
};
