#pragma once

#include <QString>
#include <QStringList>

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
