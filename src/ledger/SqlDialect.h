// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tarvo::SqlDialect {

// The program writes its SQL texts in the old desktop engine's dialect. Translate turns
// one into SQLite's, token by token, leaving string literals, [bracketed] and "quoted"
// names, comments and parameters alone:
//   - date literals #m/d/yyyy# (also #m/d/yyyy h:mm:ss# and #yyyy-mm-dd#) become
//     'yyyy-mm-dd' (with ' HH:MM:SS' when a time is given);
//   - the words True and False become 1 and 0; compared with a column ("[Master] = True",
//     "[Prior] <> False"; not in an UPDATE's SET list) they test the column as a Yes/No
//     value: Yes is any value but zero, and null is No, as older files hold them;
//   - in the string literal that follows LIKE, * becomes %, ? becomes _, and [c] is the
//     literal c; literal % and _ are escaped (with ESCAPE '\' added) so they stay literal;
//   - in CREATE TABLE and ALTER TABLE, the column types BIT and TEXT (n) become the
//     ledger's Yes/No and Text(n) mappings (a Yes/No column is never null).
// An unreadable date literal throws DbError.
QString Translate(const QString &text);

// For "LIKE ? ESCAPE '\'": the user's text as a literal prefix pattern.
QString LikePrefix(const QString &text);

enum class TokenKind { Space, Comment, Word, Number, String, QuotedName, BracketName, Date, Parameter, Symbol };

struct Token {
    TokenKind kind;
    QString text;
};

// The tokens of a text; concatenated they give the text back unchanged.
std::vector<Token> Tokenize(const QString &text);

// A "SELECT list FROM table [alias] [WHERE ...] [ORDER BY ...] [LIMIT ...]" over one table,
// without aggregates, DISTINCT, grouping, joins or compound parts: a query whose rows a
// cursor can hold as the table's keys and read again one by one.
struct SimpleSelect {
    QString selectList;
    QString table;    // as written
    QString tableRef; // alias or table as written
    QString rest;     // from the table on
};
// The parts of such a query (in SQLite's dialect); nullopt for any other text.
std::optional<SimpleSelect> SimpleSelectOf(const QString &sql);

} // namespace tarvo::SqlDialect
