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
        if (c == QLatin1Char('\\')) {
            if (pos + 1 >= text.size())
                break;
            value += c;
            value += text.at(pos + 1);
            pos += 2;
        } else if (c == QLatin1Char('\'')) {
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
            while (pos < size && isNamePart(statement.at(pos)))
                ++pos;
            tokens.push_back({TokenKind::Name, statement.mid(start, pos - start)});
        } else if (c == QLatin1Char('[')) {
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
            if (pos < size && isNameStart(statement.at(pos)))
                unreadable(statement, start, QStringLiteral("bad number"));
            tokens.push_back({TokenKind::Number, statement.mid(start, pos - start)});
        } else if (c == QLatin1Char('\'')) {
            tokens.push_back({TokenKind::Literal, readLiteral(statement, pos)});
        } else if (c == QLatin1Char('.')) {
            ++pos;
            tokens.push_back({TokenKind::Dot, QStringLiteral(".")});
        } else {
            static const QString twoChar[] = {QStringLiteral("<>"), QStringLiteral("<="),
                                              QStringLiteral(">="), QStringLiteral("!="),
                                              QStringLiteral("||")};
            const QString two = statement.mid(pos, 2);
            bool found = false;
            for (const QString &op : twoChar) {
                if (two == op) {
                    tokens.push_back({TokenKind::Operator, op});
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

// The qualified name that ends just before token i, as written ("d.searchIn").
QString subjectBefore(const std::vector<Token> &tokens, size_t i)
{
    QString subject;
    size_t j = i;
    while (j > 0 && isName(tokens[j - 1])) {
        subject.prepend(tokens[j - 1].text);
        if (j >= 2 && tokens[j - 2].kind == TokenKind::Dot) {
            subject.prepend(QLatin1Char('.'));
            j -= 2;
        } else {
            break;
        }
    }
    return subject;
}

bool isKeyword(const Token &t, const char *word)
{
    return t.kind == TokenKind::Name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Reads the WHERE condition for a planner; every method returns false when
// the condition is not of the plain form the planner understands.
class ConditionReader {
public:
    ConditionReader(const std::vector<Token> &tokens, const std::vector<int> &regexAt,
                    const std::vector<qsizetype> &sqlAt, qsizetype sqlSize)
        : tokens_(tokens), regexAt_(regexAt), sqlAt_(sqlAt), sqlSize_(sqlSize)
    {
    }

    size_t at = 0;

    bool readOr(TranslatedSql::Condition &out)
    {
        return readChain(out, "OR", TranslatedSql::Condition::Kind::Or, &ConditionReader::readAnd);
    }

private:
    bool readAnd(TranslatedSql::Condition &out)
    {
        return readChain(out, "AND", TranslatedSql::Condition::Kind::And, &ConditionReader::readFactor);
    }

    // part [keyword part]...: a single part stands for itself, several are
    // the children of one condition of the given kind.
    bool readChain(TranslatedSql::Condition &out, const char *keyword, TranslatedSql::Condition::Kind kind,
                   bool (ConditionReader::*readPart)(TranslatedSql::Condition &))
    {
        TranslatedSql::Condition first;
        if (!(this->*readPart)(first))
            return false;
        if (!(at < tokens_.size() && isKeyword(tokens_[at], keyword))) {
            out = std::move(first);
            return true;
        }
        out = {kind, -1, {}, first.start, first.end};
        out.children.push_back(std::move(first));
        while (at < tokens_.size() && isKeyword(tokens_[at], keyword)) {
            ++at;
            TranslatedSql::Condition next;
            if (!(this->*readPart)(next))
                return false;
            out.end = next.end;
            out.children.push_back(std::move(next));
        }
        return true;
    }

    // Where the text of the token at k begins in sql (its end for k past
    // the last token).
    qsizetype sqlPosition(size_t k) const { return k < tokens_.size() ? sqlAt_[k] : sqlSize_; }

    bool readFactor(TranslatedSql::Condition &out)
    {
        const size_t first = at;
        if (!readPlainFactor(out))
            return false;
        out.start = sqlPosition(first);
        out.end = sqlPosition(at);
        return true;
    }

    bool readPlainFactor(TranslatedSql::Condition &out)
    {
        if (at < tokens_.size() && tokens_[at].kind == TokenKind::Operator && tokens_[at].text == QLatin1String("(")) {
            ++at;
            if (!readOr(out))
                return false;
            if (!(at < tokens_.size() && tokens_[at].text == QLatin1String(")") && tokens_[at].kind == TokenKind::Operator))
                return false;
            ++at;
            return true;
        }
        // operand comparison operand
        if (!readOperand())
            return false;
        if (at >= tokens_.size())
            return false;
        const Token &op = tokens_[at];
        const bool regex = isKeyword(op, "REGEX");
        static const QStringList comparisons = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="),
                                                QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<="),
                                                QStringLiteral(">=")};
        if (!regex && !(op.kind == TokenKind::Operator && comparisons.contains(op.text)))
            return false;
        const size_t opAt = at++;
        if (regex && at < tokens_.size() && tokens_[at].kind == TokenKind::Literal && regexAt_[opAt] >= 0) {
            ++at;
            out = {TranslatedSql::Condition::Kind::Regex, regexAt_[opAt], {}};
            return true;
        }
        if (!readOperand())
            return false;
        out = {};
        return true;
    }

    bool readOperand()
    {
        if (at >= tokens_.size())
            return false;
        const Token &t = tokens_[at];
        if (t.kind == TokenKind::Number || t.kind == TokenKind::Literal) {
            ++at;
            return true;
        }
        if (!isName(t) || isKeyword(t, "AND") || isKeyword(t, "OR") || isKeyword(t, "NOT")
            || isKeyword(t, "REGEX") || isKeyword(t, "NULL"))
            return false;
        ++at;
        if (at + 1 < tokens_.size() && tokens_[at].kind == TokenKind::Dot && isName(tokens_[at + 1]))
            at += 2;
        return at >= tokens_.size() || tokens_[at].kind != TokenKind::Dot;
    }

    const std::vector<Token> &tokens_;
    const std::vector<int> &regexAt_;
    const std::vector<qsizetype> &sqlAt_;
    qsizetype sqlSize_;
};

std::optional<TranslatedSql::Plan> planOf(const std::vector<Token> &tokens, const std::vector<int> &regexAt,
                                          const std::vector<qsizetype> &sqlAt, qsizetype sqlSize)
{
    if (tokens.empty() || !isKeyword(tokens[0], "SELECT"))
        return std::nullopt;
    // FROM at the top level of the select list.
    size_t i = 1;
    int depth = 0;
    for (; i < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Operator && tokens[i].text == QLatin1String("("))
            ++depth;
        else if (tokens[i].kind == TokenKind::Operator && tokens[i].text == QLatin1String(")"))
            --depth;
        else if (depth == 0 && isKeyword(tokens[i], "FROM"))
            break;
    }
    if (i >= tokens.size())
        return std::nullopt;
    const size_t fromAt = i;
    TranslatedSql::Plan plan;
    plan.fromStart = sqlAt[i];
    ++i;
    while (true) {
        if (i >= tokens.size() || !isName(tokens[i]) || isKeyword(tokens[i], "WHERE"))
            return std::nullopt;
        const QString table = tokens[i].text;
        ++i;
        QString alias = table;
        if (i < tokens.size() && isName(tokens[i]) && !isKeyword(tokens[i], "WHERE")) {
            alias = tokens[i].text;
            ++i;
        }
        plan.tables.emplace_back(alias, table);
        if (i < tokens.size() && tokens[i].kind == TokenKind::Operator && tokens[i].text == QLatin1String(",")) {
            ++i;
            continue;
        }
        break;
    }
    if (i >= tokens.size() || !isKeyword(tokens[i], "WHERE"))
        return std::nullopt;
    ++i;
    if (i >= tokens.size())
        return std::nullopt;
    ConditionReader reader(tokens, regexAt, sqlAt, sqlSize);
    reader.at = i;
    if (!reader.readOr(plan.where))
        return std::nullopt;
    const size_t end = reader.at;
    if (end < tokens.size() && !isKeyword(tokens[end], "ORDER"))
        return std::nullopt;
    plan.whereStart = sqlAt[i];
    plan.whereEnd = end < tokens.size() ? sqlAt[end] - 1 : sqlSize; // before the space
    // A select list of plain names gives one row per row of the tables
    // (no aggregate, no DISTINCT): only then does the order by their
    // columns tell the order of the rows.
    bool plainList = true;
    for (size_t k = 1; k < fromAt && plainList; ++k) {
        const Token &t = tokens[k];
        plainList = (isName(t) && !isKeyword(t, "DISTINCT") && !isKeyword(t, "ALL")) || t.kind == TokenKind::Dot
            || (t.kind == TokenKind::Operator && (t.text == QLatin1String(",") || t.text == QLatin1String("*")));
    }
    // ORDER BY name [ASC], name [ASC] ... up to the end.
    if (plainList && end + 1 < tokens.size() && isKeyword(tokens[end + 1], "BY")) {
        QStringList names;
        size_t k = end + 2;
        bool plain = true;
        while (plain) {
            if (k >= tokens.size() || !isName(tokens[k]) || isKeyword(tokens[k], "ASC")
                || isKeyword(tokens[k], "DESC") || isKeyword(tokens[k], "COLLATE")) {
                plain = false;
                break;
            }
            QString name = tokens[k].text;
            ++k;
            if (k + 1 < tokens.size() && tokens[k].kind == TokenKind::Dot && isName(tokens[k + 1])) {
                name += QLatin1Char('.') + tokens[k + 1].text;
                k += 2;
            }
            names << name;
            if (k < tokens.size() && isKeyword(tokens[k], "ASC"))
                ++k;
            if (k >= tokens.size())
                break;
            if (tokens[k].kind == TokenKind::Operator && tokens[k].text == QLatin1String(",")) {
                ++k;
                continue;
            }
            plain = false;
        }
        if (plain)
            plan.orderBy = names;
    }
    return plan;
}

} // namespace

TranslatedSql SqlTranslator::translate(const QString &statement)
{
    const std::vector<Token> tokens = lex(statement);
    TranslatedSql out;
    std::vector<int> regexAt(tokens.size(), -1);
    std::vector<qsizetype> sqlAt(tokens.size(), 0);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        const bool glued = t.kind == TokenKind::Dot || (i > 0 && tokens[i - 1].kind == TokenKind::Dot);
        if (!out.sql.isEmpty() && !glued)
            out.sql += QLatin1Char(' ');
        sqlAt[i] = out.sql.size();
        switch (t.kind) {
        case TokenKind::Name:
            if (t.text.compare(QLatin1String("REGEX"), Qt::CaseInsensitive) == 0) {
                out.sql += QStringLiteral("REGEXP");
                if (i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Literal) {
                    // A constant pattern is checked now, so that a bad one
                    // fails even when no record reaches the condition.
                    const QString error = engine::checkPattern(tokens[i + 1].text);
                    if (!error.isEmpty())
                        throw VException(error);
                    regexAt[i] = int(out.regexConditions.size());
                    out.regexConditions.push_back({subjectBefore(tokens, i), tokens[i + 1].text});
                }
            } else {
                out.sql += t.text;
            }
            break;
        case TokenKind::BracketName:
            out.sql += QLatin1Char('[') + t.text + QLatin1Char(']');
            break;
        case TokenKind::Literal:
            out.parameters << t.text;
            out.sql += QLatin1Char('?') + QString::number(out.parameters.size());
            break;
        case TokenKind::Dot:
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
    out.plan = planOf(tokens, regexAt, sqlAt, out.sql.size());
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
        const bool call = i + 1 < tokens.size() && tokens[i + 1].text == QLatin1String("(");
        switch (t.kind) {
        case TokenKind::Name:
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
            quoted.replace(QLatin1Char('\''), QLatin1String("''"));
            sql += QLatin1Char('\'') + quoted + QLatin1Char('\'');
            break;
        }
        default:
            sql += t.text;
        }
    }
    return sql;
}
