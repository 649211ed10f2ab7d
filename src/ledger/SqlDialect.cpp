// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/SqlDialect.h"

#include "ledger/DbError.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <sqlite3.h>

namespace tarvo::SqlDialect {

namespace {

// Digits are excluded, so a leading digit starts a Number token instead.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Index just past a run closed by close, where a doubled close stands for itself.
qsizetype skipQuoted(const QString &s, qsizetype i, QChar close, bool doubling)
{
    // Starts past the opening character. With doubling, 'it''s' is one token; an unclosed run
    // reaches the end of the string.
    for (++i; i < s.size(); ++i) {
        if (s[i] == close) {
            if (doubling && i + 1 < s.size() && s[i + 1] == close) {
                ++i;
                continue;
            }
            return i + 1;
        }
    }
    return s.size();
}

// One message for every malformed #...# literal, carrying SQLITE_ERROR.
DbError syntax(const QString &what)
{
    return DbError(SQLITE_ERROR, QStringLiteral("Syntax error in date in query expression '%1'").arg(what),
                   ErrorKind::Other);
}

// The token still has its # marks; they are cut off before matching either a US month/day/year
// form (optional time and AM/PM) or an ISO form.
QString dateLiteral(const QString &token)
{
    const QString inner = token.mid(1, token.size() - 2).trimmed();
    static const QRegularExpression us(
        QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?$)"));
    static const QRegularExpression iso(
        QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    QDate date;
    QTime time(0, 0);
    bool hasTime = false;
    if (const auto m = us.match(inner); m.hasMatch()) {
        // Captures run month, day, year, so 3/7/2024 is 7 March. An impossible date such as
        // 2/30/2024 gives an invalid QDate and the throw below.
        date = QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
        if (!m.captured(4).isEmpty()) {
            int hour = m.captured(4).toInt();
            const QString half = m.captured(7).toUpper();
            // 2:05 PM becomes 14:05 and 12:00 AM becomes 0:00. Missing seconds read as 0, since an
            // empty capture converts to 0.
            if (half == QLatin1String("PM") && hour < 12)
                hour += 12;
            else if (half == QLatin1String("AM") && hour == 12)
                hour = 0;
            time = QTime(hour, m.captured(5).toInt(), m.captured(6).toInt());
            hasTime = true;
        }
    } else if (const auto n = iso.match(inner); n.hasMatch()) {
        date = QDate(n.captured(1).toInt(), n.captured(2).toInt(), n.captured(3).toInt());
        if (!n.captured(4).isEmpty()) {
            time = QTime(n.captured(4).toInt(), n.captured(5).toInt(), n.captured(6).toInt());
            hasTime = true;
        }
    }
    // An unmatched text leaves date default-constructed, and so invalid; an hour such as 25 makes
    // time invalid.
    if (!date.isValid() || !time.isValid())
        throw syntax(token);
    QString out = date.toString(QStringLiteral("yyyy-MM-dd"));
    // Midnight is dropped, so the result is 10 or 19 characters: #3/7/2024 2:05 PM# gives
    // '2024-03-07 14:05:00', #1/2/2024 12:00 AM# gives '2024-01-02'.
    if (hasTime && time != QTime(0, 0))
        out += QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// The body of a LIKE literal in the old dialect, as a SQLite pattern; escaped tells
// whether ESCAPE '\' is needed.
QString likePattern(const QString &literal, bool *escaped)
{
    // Undoes the quote doubling first, so the characters are seen singly, and redoes it at the
    // end.
    const QString body = literal.mid(1, literal.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    QString out;
    *escaped = false;
    // SQLite's wildcards and the escape character itself are prefixed with a backslash, and
    // escaped is set so the caller adds ESCAPE.
    auto literalChar = [&](QChar c) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            *escaped = true;
        }
        out += c;
    };
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == QLatin1Char('*'))
            out += QLatin1Char('%');
        else if (c == QLatin1Char('?'))
            out += QLatin1Char('_');
        else if (c == QLatin1Char('[') && i + 2 < body.size() && body[i + 2] == QLatin1Char(']')) {
            literalChar(body[i + 1]);
            i += 2;
        } else
            literalChar(c);
    }
    // Example: 'A_1*' gives 'A\_1%' with escaped true.
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// Only Word tokens match, case-blind; a bracketed [TRUE] is a name, not the word.
bool isWord(const Token &t, const char *word)
{
    return t.kind == TokenKind::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isName(const Token &t)
{
    return t.kind == TokenKind::Word || t.kind == TokenKind::BracketName || t.kind == TokenKind::QuotedName;
}

bool isAggregate(const Token &t)
{
    for (const char *w : {"COUNT", "SUM", "MIN", "MAX", "AVG", "TOTAL", "GROUP_CONCAT"}) {
        if (isWord(t, w))
            return true;
    }
    return false;
}

// Index of the next token that is not blank or a comment, from i on.
std::size_t nextSolid(const std::vector<Token> &tokens, std::size_t i)
{
    while (i < tokens.size() && (tokens[i].kind == TokenKind::Space || tokens[i].kind == TokenKind::Comment))
        ++i;
    return i;
}

// Index of the token before i that is not blank or a comment; tokens.size() when none.
std::size_t previousSolid(const std::vector<Token> &tokens, std::size_t i)
{
    // Returns tokens.size() when nothing solid precedes i, which callers test against.
    while (i > 0) {
        --i;
        if (tokens[i].kind != TokenKind::Space && tokens[i].kind != TokenKind::Comment)
            return i;
    }
    return tokens.size();
}

// For "column = True" and the like: the unqualified column compared and whether the
// comparison asks for Yes; nullopt for any other place of True or False.
struct YesNoTest {
    // Index in the token vector of the compared column's name.
    std::size_t column;
    // Whether the test asks for Yes.
    bool yes;
};
// i must be a TRUE or FALSE token. The tokenizer makes each symbol its own token, so "<>" is a '<'
// token directly before '>'. Only column-first order is seen, and a qualified column (t.Cleared)
// is refused. yes is equals == isTrue: "= True" and "<> False" ask for Yes, "= False" and "<>
// True" for No.
std::optional<YesNoTest> yesNoTestAt(const std::vector<Token> &tokens, std::size_t i)
{
    const bool isTrue = isWord(tokens[i], "TRUE");
    const std::size_t op = previousSolid(tokens, i);
    if (op >= tokens.size())
        return std::nullopt;
    const bool equals = tokens[op].text == QLatin1String("=");
    const bool differs = tokens[op].text == QLatin1String(">") && op > 0 && tokens[op - 1].text == QLatin1String("<");
    if (!equals && !differs)
        return std::nullopt;
    const std::size_t column = previousSolid(tokens, equals ? op : op - 1);
    if (column >= tokens.size() || !isName(tokens[column]) ||
        (column > 0 && tokens[column - 1].text == QLatin1String(".")))
        return std::nullopt;
    return YesNoTest{column, equals == isTrue};
}

} // namespace

// Any character no rule claims becomes a one-character Symbol. The token texts, joined, always
// give s back exactly, which Translate and SimpleSelectOf rely on.
std::vector<Token> Tokenize(const QString &s)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
        qsizetype end = i + 1;
        TokenKind kind = TokenKind::Symbol;
        if (c.isSpace()) {
            while (end < s.size() && s[end].isSpace())
                ++end;
            kind = TokenKind::Space;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            // The newline is left out of the comment and becomes a Space token.
            end = s.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? s.size() : end;
            kind = TokenKind::Comment;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            end = s.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? s.size() : end + 2;
            kind = TokenKind::Comment;
        } else if (c == QLatin1Char('\'')) {
            end = skipQuoted(s, i, c, true);
            kind = TokenKind::String;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`')) {
            end = skipQuoted(s, i, c, true);
            kind = TokenKind::QuotedName;
        } else if (c == QLatin1Char('[')) {
            end = skipQuoted(s, i, QLatin1Char(']'), false);
            kind = TokenKind::BracketName;
        } else if (c == QLatin1Char('#')) {
            end = skipQuoted(s, i, c, false);
            kind = TokenKind::Date;
        } else if (c == QLatin1Char('?') ||
                   ((c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$')) && isWordStart(next))) {
            // A lone '?' or "?1" is a parameter; ':', '@' or '$' only when a letter or '_'
            // follows, otherwise they are Symbols.
            while (end < s.size() && isWordChar(s[end]))
                ++end;
            kind = TokenKind::Parameter;
        } else if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
            // Letters and dots continue a number, so 1e5 and 0x1F are each one token.
            while (end < s.size() && (s[end].isLetterOrNumber() || s[end] == QLatin1Char('.')))
                ++end;
            kind = TokenKind::Number;
        } else if (isWordStart(c)) {
            while (end < s.size() && isWordChar(s[end]))
                ++end;
            kind = TokenKind::Word;
        }
        tokens.push_back({kind, s.mid(i, end - i)});
        i = end;
    }
    return tokens;
}

QString Translate(const QString &text)
{
    std::vector<Token> tokens = Tokenize(text);
    const std::size_t first = nextSolid(tokens, 0);
    // Only statements starting CREATE TABLE or ALTER TABLE, after blanks and comments, get the BIT
    // and TEXT(n) rewrites.
    const bool tableDdl =
        first < tokens.size() && (isWord(tokens[first], "CREATE") || isWord(tokens[first], "ALTER")) &&
        nextSolid(tokens, first + 1) < tokens.size() && isWord(tokens[nextSolid(tokens, first + 1)], "TABLE");
    QString out;
    QString lastName;                                 // the column a DDL type belongs to
    // Lets the True/False rewrite cut the output back to where the column name was written.
    std::vector<qsizetype> startOf(tokens.size(), 0); // where each token's text begins in out
    bool assigning = false;                           // in an UPDATE's SET list
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token &t = tokens[i];
        startOf[i] = out.size();
        const bool qualified = i > 0 && tokens[i - 1].text == QLatin1String(".");
        // Between SET and WHERE a TRUE or FALSE is a value assigned, so it becomes 1 or 0 instead
        // of a test.
        if (isWord(t, "SET"))
            assigning = true;
        else if (isWord(t, "WHERE"))
            assigning = false;
        const bool truth = t.kind == TokenKind::Word && !qualified && (isWord(t, "TRUE") || isWord(t, "FALSE"));
        const std::optional<YesNoTest> test = truth && !assigning ? yesNoTestAt(tokens, i) : std::nullopt;
        if (t.kind == TokenKind::Date) {
            out += dateLiteral(t.text);
        } else if (test) {
            // Older files may hold -1 (the old engine's Yes) or null: any other value than
            // zero is Yes, null is No.
            const QString column = tokens[test->column].text;
            // "WHERE Cleared = True" gives "WHERE Cleared <> 0"; "Prior = False" gives
            // "COALESCE(Prior, 0) = 0".
            out.truncate(startOf[test->column]);
            out += test->yes ? column + QStringLiteral(" <> 0") : QStringLiteral("COALESCE(%1, 0) = 0").arg(column);
        } else if (truth) {
            out += isWord(t, "TRUE") ? QLatin1Char('1') : QLatin1Char('0');
        } else if (isWord(t, "LIKE")) {
            out += t.text;
            // When a string literal follows, the blanks before it are copied and i jumps past it.
            // An ESCAPE after it keeps the literal as written. Any other operand leaves only LIKE
            // emitted here.
            const std::size_t p = nextSolid(tokens, i + 1);
            if (p < tokens.size() && tokens[p].kind == TokenKind::String) {
                const std::size_t after = nextSolid(tokens, p + 1);
                const bool hasEscape = after < tokens.size() && isWord(tokens[after], "ESCAPE");
                for (std::size_t k = i + 1; k < p; ++k)
                    out += tokens[k].text;
                if (hasEscape) {
                    out += tokens[p].text;
                } else {
                    bool escaped = false;
                    out += likePattern(tokens[p].text, &escaped);
                    if (escaped)
                        out += QStringLiteral(" ESCAPE '\\'");
                }
                i = p;
            }
        } else if (tableDdl && isWord(t, "BIT")) {
            // lastName is the name last copied, the column being defined: "[Done] BIT" gives
            // "[Done] INTEGER NOT NULL DEFAULT 0 CHECK ([Done] IN (0, 1))".
            out += QStringLiteral("INTEGER NOT NULL DEFAULT 0 CHECK (%1 IN (0, 1))").arg(lastName);
        } else if (tableDdl && isWord(t, "TEXT") && nextSolid(tokens, i + 1) < tokens.size() &&
                   tokens[nextSolid(tokens, i + 1)].text == QLatin1String("(")) {
            const std::size_t open = nextSolid(tokens, i + 1);
            const std::size_t size = nextSolid(tokens, open + 1);
            const std::size_t close = nextSolid(tokens, size + 1);
            // "Name TEXT(40)" gives "Name TEXT COLLATE NOCASE CHECK (length(Name) <= 40)", with i
            // moved to the closing parenthesis. Without a number inside, TEXT and its parentheses
            // are copied as they come.
            if (close < tokens.size() && tokens[size].kind == TokenKind::Number &&
                tokens[close].text == QLatin1String(")")) {
                out += QStringLiteral("TEXT COLLATE NOCASE CHECK (length(%1) <= %2)").arg(lastName, tokens[size].text);
                i = close;
            } else {
                out += t.text;
            }
        } else {
            if (isName(t))
                lastName = t.text;
            out += t.text;
        }
    }
    return out;
}

// "10%" gives 10\%% (unquoted). A LIKE using it needs ESCAPE '\', or the backslashes match
// literally.
QString LikePrefix(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('%');
}

std::optional<SimpleSelect> SimpleSelectOf(const QString &sql)
{
    std::vector<Token> all = Tokenize(sql);
    // Indexes of the tokens that are not blanks or comments. Four are the least a SELECT x FROM t
    // needs.
    std::vector<std::size_t> solid;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind != TokenKind::Space && all[i].kind != TokenKind::Comment)
            solid.push_back(i);
    }
    if (solid.size() < 4 || !isWord(all[solid[0]], "SELECT"))
        return std::nullopt;
    if (isWord(all[solid[1]], "DISTINCT") || isWord(all[solid[1]], "ALL"))
        return std::nullopt;
    int depth = 0;
    std::size_t from = 0;
    // Finds the first FROM outside parentheses, so a FROM in a subquery in the select list is
    // passed over. An aggregate call or a ';' before it refuses the statement.
    for (std::size_t k = 1; k < solid.size(); ++k) {
        const Token &t = all[solid[k]];
        if (t.text == QLatin1String("("))
            ++depth;
        else if (t.text == QLatin1String(")"))
            --depth;
        else if (isAggregate(t) && k + 1 < solid.size() && all[solid[k + 1]].text == QLatin1String("("))
            return std::nullopt;
        else if (t.text == QLatin1String(";")) // a second statement
            return std::nullopt;
        else if (depth == 0 && isWord(t, "FROM")) {
            from = k;
            break;
        }
    }
    if (from == 0 || from + 1 >= solid.size() || !isName(all[solid[from + 1]]))
        return std::nullopt;
    std::size_t k = from + 2;
    QString ref = all[solid[from + 1]].text;
    // The alias is what follows AS, or a bare word that is not WHERE, ORDER or LIMIT. A join or
    // grouping word right after the table refuses the statement.
    if (k < solid.size() && isWord(all[solid[k]], "AS") && k + 1 < solid.size() && isName(all[solid[k + 1]])) {
        ref = all[solid[k + 1]].text;
        k += 2;
    } else if (k < solid.size() && all[solid[k]].kind == TokenKind::Word && !isWord(all[solid[k]], "WHERE") &&
               !isWord(all[solid[k]], "ORDER") && !isWord(all[solid[k]], "LIMIT")) {
        if (isWord(all[solid[k]], "GROUP") || isWord(all[solid[k]], "JOIN") || isWord(all[solid[k]], "INNER") ||
            isWord(all[solid[k]], "LEFT") || isWord(all[solid[k]], "CROSS") || isWord(all[solid[k]], "NATURAL") ||
            isWord(all[solid[k]], "UNION") || isWord(all[solid[k]], "HAVING"))
            return std::nullopt;
        ref = all[solid[k]].text;
        ++k;
    }
    // What follows must be a plain condition, order and limit.
    depth = 0;
    // A ',' right after the table or alias means a second table in FROM and is refused; commas
    // later, as in ORDER BY a, b, are allowed. A ';' may only be the last solid token.
    for (std::size_t j = k; j < solid.size(); ++j) {
        const Token &t = all[solid[j]];
        if (t.text == QLatin1String("("))
            ++depth;
        else if (t.text == QLatin1String(")"))
            --depth;
        else if (depth == 0 && (t.text == QLatin1String(",") && j == k))
            return std::nullopt;
        else if (depth == 0 && (isWord(t, "GROUP") || isWord(t, "HAVING") || isWord(t, "UNION") || isWord(t, "JOIN") ||
                                isWord(t, "EXCEPT") || isWord(t, "INTERSECT")))
            return std::nullopt;
        else if (depth == 0 && t.text == QLatin1String(";") && j + 1 != solid.size())
            return std::nullopt;
    }
    // "SELECT Name FROM Accounts a WHERE ID = 3" gives selectList " Name ", table "Accounts",
    // tableRef "a" and rest "Accounts a WHERE ID = 3". The table keeps its brackets or quotes as
    // written.
    SimpleSelect out;
    for (std::size_t j = solid[0] + 1; j < solid[from]; ++j)
        out.selectList += all[j].text;
    out.table = all[solid[from + 1]].text;
    out.tableRef = ref;
    for (std::size_t j = solid[from + 1]; j < all.size(); ++j)
        out.rest += all[j].text;
    return out;
}

} // namespace tarvo::SqlDialect
