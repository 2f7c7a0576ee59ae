#pragma once
// The program writes its SQL in the Jet dialect; SQLite runs it after this translation.
// Rewrites: `delete * from`, `True`/`False` as -1/0, `DistinctRow`, `Top n`, `Mod`,
// Jet functions (Len, Mid$, Left$, ...) as the layer's own SQL functions, `&` with Jet's
// precedence and Null rule, a quoted number compared with a numeric function, double-quoted
// texts and #date# literals, and tables named as SQLite's catalogue by the names the layer keeps
// them under (tablenames.h). Text results of functions compare without regard to case.

#include <QList>
#include <QString>

namespace nelbo::jet::dialect {

struct Token {
    enum Kind { Space, Word, Bracketed, String, Number, Symbol };
    Kind kind = Space;
    QString text;  // as written (for String: the SQLite form, quotes included)
    QString value; // Word: the name; Bracketed: the name inside; String: the text without quotes
};

QList<Token> tokenize(const QString& sql);
QString join(const QList<Token>& tokens);

// Index of the next token after `from` that is not blank (tokens.size() when none).
qsizetype nextSolid(const QList<Token>& tokens, qsizetype from);
qsizetype previousSolid(const QList<Token>& tokens, qsizetype from);
// Index of the bracket that closes (or opens) the one at `index`; -1 when unbalanced.
qsizetype matchingParen(const QList<Token>& tokens, qsizetype index);

bool isWord(const Token& token, const char* lowerName);

QList<Token> translateTokens(const QString& jetSql);
QString translate(const QString& jetSql);

} // namespace nelbo::jet::dialect
