/*
 * Turns a statement, or one of the program's calculations, into SQL for SQLite. lex splits the
 * text into names, bracketed names, numbers, literals, operators and dots, and throws a VException
 * that gives the position for comments or unknown characters. translate rewrites REGEX as REGEXP,
 * checks a constant pattern at once and moves each literal into a numbered parameter.
 * translateCalculation instead writes literals back in quoted, brackets bare names as columns and
 * accepts only LOWER and CONCAT as functions. Both join tokens with single spaces, except on
 * either side of a dot.
 */
#include "platform/engine/SqlTranslator.h"

#include "platform/engine/SqliteExtensions.h"
#include "platform/engine/VException.h"

namespace {

enum class TokenKind { Name, BracketName, Number, Literal, Operator, Dot };

struct Token {
    TokenKind kind;
    QString text; // the literal's text for literals, else the token as written
};

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

[[noreturn]] void unreadable(const QString &statement, qsizetype position, const QString &what)
{
    // The position is reported counting from one, so a fault at the first character (position 0)
    // reads as position 1.
    throw VException(QStringLiteral("cannot read the statement at position %1 (%2): %3")
                         .arg(position + 1)
                         .arg(what, statement));
}

// Reads a literal that starts at the opening apostrophe at pos; returns its
// text and leaves pos after the closing apostrophe.
QString readLiteral(const QString &text, qsizetype &pos)
{
    const qsizetype start = pos;
    QString value;
    ++pos;
    while (pos < text.size()) {
        const QChar c = text.at(pos);
        // A backslash keeps itself and the next character in the value, so a backslashed
        // apostrophe does not end the literal; a backslash as the text's last character leaves the
        // loop and reaches the error below.
        if (c == QLatin1Char('\\')) {
            if (pos + 1 >= text.size())
                break;
            value += c;
            value += text.at(pos + 1);
            pos += 2;
        } else if (c == QLatin1Char('\'')) {
            // Two apostrophes in a row stand for one in the value: 'it''s' reads as it's.
            if (pos + 1 < text.size() && text.at(pos + 1) == QLatin1Char('\'')) {
                value += c;
                pos += 2;
            } else {
                ++pos;
                return value;
            }
        } else {
            value += c;
            ++pos;
        }
    }
    // Reached only when the text ends before the closing apostrophe; the error points at the
    // opening one.
    unreadable(text, start, QStringLiteral("text literal without its closing apostrophe"));
}

std::vector<Token> lex(const QString &statement)
{
    std::vector<Token> tokens;
    qsizetype pos = 0;
    const qsizetype size = statement.size();
    while (pos < size) {
        const QChar c = statement.at(pos);
        const qsizetype start = pos;
        if (c.isSpace()) {
            ++pos;
        } else if (isNameStart(c)) {
            // A name starts with a letter or underscore and then takes letters, digits and
            // underscores.
            while (pos < size && isNamePart(statement.at(pos)))
                ++pos;
            tokens.push_back({TokenKind::Name, statement.mid(start, pos - start)});
        } else if (c == QLatin1Char('[')) {
            // The name runs to the first "]", so a "]" cannot stand inside one; an empty name or
            // one holding "[" is refused.
            const qsizetype close = statement.indexOf(QLatin1Char(']'), pos + 1);
            if (close < 0)
                unreadable(statement, start, QStringLiteral("name without its closing bracket"));
            const QString name = statement.mid(pos + 1, close - pos - 1);
            if (name.isEmpty() || name.contains(QLatin1Char('[')))
                unreadable(statement, start, QStringLiteral("bad bracketed name"));
            pos = close + 1;
            tokens.push_back({TokenKind::BracketName, name});
        } else if (c.isDigit()) {
            while (pos < size && (statement.at(pos).isDigit() || statement.at(pos) == QLatin1Char('.')))
                ++pos;
            // A letter right after the digits, as in "12abc", is refused rather than read as a
            // number and a name.
            if (pos < size && isNameStart(statement.at(pos)))
                unreadable(statement, start, QStringLiteral("bad number"));
            tokens.push_back({TokenKind::Number, statement.mid(start, pos - start)});
        } else if (c == QLatin1Char('\'')) {
            tokens.push_back({TokenKind::Literal, readLiteral(statement, pos)});
        } else if (c == QLatin1Char('.')) {
            ++pos;
            tokens.push_back({TokenKind::Dot, QStringLiteral(".")});
        } else {
            // (No destructor: a statement may be read on a worker while
            // the process ends by exit().)
            static constexpr QStringView twoChar[] = {u"<>", u"<=", u">=", u"!=", u"||"};
            // At the statement's last character this gives one character, which matches none of
            // the two-character operators.
            const QString two = statement.mid(pos, 2);
            bool found = false;
            for (const QStringView op : twoChar) {
                if (two == op) {
                    tokens.push_back({TokenKind::Operator, op.toString()});
                    pos += 2;
                    found = true;
                    break;
                }
            }
            if (found)
                continue;
            if (two == QLatin1String("/*") || two == QLatin1String("--"))
                unreadable(statement, start, QStringLiteral("comments are not allowed"));
            if (QStringLiteral("=<>(),*+/%").contains(c)
                || (c == QLatin1Char('-') && two != QLatin1String("--"))) {
                tokens.push_back({TokenKind::Operator, QString(c)});
                ++pos;
                continue;
            }
            unreadable(statement, start, QStringLiteral("unexpected \"%1\"").arg(c));
        }
    }
    return tokens;
}

bool isName(const Token &t)
{
    return t.kind == TokenKind::Name || t.kind == TokenKind::BracketName;
}

} // namespace

TranslatedSql SqlTranslator::translate(const QString &statement)
{
    const std::vector<Token> tokens = lex(statement);
    TranslatedSql out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        // No space goes before or after a dot, so t.col stays "t.col".
        const bool glued = t.kind == TokenKind::Dot || (i > 0 && tokens[i - 1].kind == TokenKind::Dot);
        if (!out.sql.isEmpty() && !glued)
            out.sql += QLatin1Char(' ');
        switch (t.kind) {
        case TokenKind::Name:
            if (t.text.compare(QLatin1String("REGEX"), Qt::CaseInsensitive) == 0) {
                out.sql += QStringLiteral("REGEXP");
                // Only a literal right after REGEX is checked here; a pattern from a column or an
                // expression is left to the engine.
                if (i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Literal) {
                    // A constant pattern is checked now, so that a bad one
                    // fails even when no record reaches the condition.
                    const QString error = engine::checkPattern(tokens[i + 1].text);
                    if (!error.isEmpty())
                        throw VException(error);
                }
            } else {
                out.sql += t.text;
            }
            break;
        case TokenKind::BracketName:
            // The bracketed name is written back as read, in brackets.
            out.sql += QLatin1Char('[') + t.text + QLatin1Char(']');
            break;
        case TokenKind::Literal:
            // Each literal becomes parameter ?N by its place among the literals: x = 'a' AND y =
            // 'b' gives "?1" and "?2" with parameters a and b. The text keeps the backslash
            // escapes as readLiteral left them.
            out.parameters << t.text;
            out.sql += QLatin1Char('?') + QString::number(out.parameters.size());
            break;
        case TokenKind::Dot:
            // A dot must stand between a name and either a name or "*", as in t.col or t.*.
            if (i == 0 || i + 1 >= tokens.size() || !isName(tokens[i - 1])
                || !(isName(tokens[i + 1]) || tokens[i + 1].text == QLatin1String("*")))
                throw VException(QStringLiteral("cannot read the statement: misplaced \".\": %1").arg(statement));
            out.sql += t.text;
            break;
        case TokenKind::Number:
        case TokenKind::Operator:
            out.sql += t.text;
            break;
        }
    }
    return out;
}

QString SqlTranslator::translateCalculation(const QString &calculation)
{
    // The calculation is the program's own text: its literals are written
    // in, quoted the SQL way, and its functions are ours.
    const std::vector<Token> tokens = lex(calculation);
    QString sql;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        const bool glued = t.kind == TokenKind::Dot || (i > 0 && tokens[i - 1].kind == TokenKind::Dot);
        if (!sql.isEmpty() && !glued)
            sql += QLatin1Char(' ');
        // A name counts as a function only when "(" follows it.
        const bool call = i + 1 < tokens.size() && tokens[i + 1].text == QLatin1String("(");
        switch (t.kind) {
        case TokenKind::Name:
            // LOWER and CONCAT, in any case, become dict_lower and dict_concat. Any other name
            // used as a call is refused, and a name that is not a call becomes a bracketed column,
            // so a keyword here would also be read as a column.
            if (call && t.text.compare(QLatin1String("LOWER"), Qt::CaseInsensitive) == 0)
                sql += QStringLiteral("dict_lower");
            else if (call && t.text.compare(QLatin1String("CONCAT"), Qt::CaseInsensitive) == 0)
                sql += QStringLiteral("dict_concat");
            else if (call)
                throw VException(QStringLiteral("unknown function in calculation: %1").arg(t.text));
            else
                sql += QLatin1Char('[') + t.text + QLatin1Char(']');
            break;
        case TokenKind::BracketName:
            sql += QLatin1Char('[') + t.text + QLatin1Char(']');
            break;
        case TokenKind::Literal: {
            QString quoted = t.text;
            // Apostrophes are doubled the SQL way: it's is written as 'it''s'.
            quoted.replace(QLatin1Char('\''), QLatin1String("''"));
            sql += QLatin1Char('\'') + quoted + QLatin1Char('\'');
            break;
        }
        // Numbers, operators and dots are written as they stand.
        default:
            sql += t.text;
        }
    }
    return sql;
}
