/*
 * Translates Jet SQL into SQLite SQL by splitting it into tokens, rewriting the token list and
 * joining the token texts back. tokenize already turns quoted texts and #date# literals into
 * SQLite text tokens. translateTokens then makes one pass over words for keywords, TOP and
 * function names. It finishes with three whole-list passes in a fixed order: concatenation chains,
 * quoted numbers beside numeric calls, and stored table names. The rewrites find operands,
 * brackets and neighbours through nextSolid, previousSolid and matchingParen, which skip blank
 * tokens and count only Symbol brackets.
 */
#include "platform/jet/dialect.h"

#include "platform/jet/sqlite.h"
#include "platform/jet/tablenames.h"

#include <QDateTime>

namespace nelbo::jet::dialect {

namespace {

// Maps a Jet function name to the SQLite function it becomes. The result kind drives later
// rewrites: Text calls get COLLATE NOCASE after their closing bracket, and Number calls let a
// quoted number compared with them be unquoted.
struct FunctionName {
    const char* jet;
    const char* sqlite;
    enum Result { Text, Number, Other } result;
};

// The Jet functions the program's SQL uses, and what they become.
const FunctionName kFunctions[] = {
    {"len", "jet_len", FunctionName::Number},       {"mid", "jet_mid", FunctionName::Text},
    {"mid$", "jet_mid", FunctionName::Text},        {"left", "jet_left", FunctionName::Text},
    {"left$", "jet_left", FunctionName::Text},      {"right", "jet_right", FunctionName::Text},
    {"right$", "jet_right", FunctionName::Text},    {"instr", "jet_instr", FunctionName::Number},
    {"int", "jet_int", FunctionName::Number},       {"fix", "jet_fix", FunctionName::Number},
    {"ucase", "jet_ucase", FunctionName::Text},     {"ucase$", "jet_ucase", FunctionName::Text},
    {"lcase", "jet_lcase", FunctionName::Text},     {"lcase$", "jet_lcase", FunctionName::Text},
    {"trim", "jet_trim", FunctionName::Text},       {"trim$", "jet_trim", FunctionName::Text},
    {"ltrim", "jet_ltrim", FunctionName::Text},     {"ltrim$", "jet_ltrim", FunctionName::Text},
    {"rtrim", "jet_rtrim", FunctionName::Text},     {"rtrim$", "jet_rtrim", FunctionName::Text},
    {"val", "jet_val", FunctionName::Number},       {"cstr", "jet_cstr", FunctionName::Text},
    {"iif", "jet_iif", FunctionName::Other},        {"nz", "jet_nz", FunctionName::Other},
    {"format", "jet_format", FunctionName::Text},   {"format$", "jet_format", FunctionName::Text},
    {"count", "count", FunctionName::Number},       {"abs", "abs", FunctionName::Number},
    {"sum", "sum", FunctionName::Number},
};

// Case-insensitive lookup by Jet name, so Len and LEN both match; the $ forms map to the same
// SQLite function as the plain ones.
const FunctionName* findFunction(const QString& name)
{
    for (const FunctionName& f : kFunctions)
        if (name.compare(QLatin1String(f.jet), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Looks up by SQLite name because it runs after translateTokens has renamed the calls. count, abs
// and sum keep their names and so match either way.
bool isNumericFunction(const QString& sqliteName)
{
    for (const FunctionName& f : kFunctions)
        if (f.result == FunctionName::Number && sqliteName.compare(QLatin1String(f.sqlite), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A null value makes the token's value its text, as for Number and Symbol tokens.
Token make(Token::Kind kind, const QString& text, const QString& value = {})
{
    return Token{kind, text, value.isNull() ? text : value};
}

bool isComparison(const Token& t)
{
    // Two-character operators arrive as single Symbol tokens because tokenize joins these pairs.
    static const char* ops[] = {"=", "==", "<>", "!=", "<", ">", "<=", ">="};
    if (t.kind != Token::Symbol)
        return false;
    for (const char* op : ops)
        if (t.text == QLatin1String(op))
            return true;
    return false;
}

// Words that end an operand of `&` (what binds looser than concatenation, or starts a clause).
bool isClauseWord(const Token& t)
{
    static const char* words[] = {"select", "from", "where", "and", "or", "not", "on", "as", "by", "having",
                                  "when", "then", "else", "end", "like", "in", "is", "between", "order",
                                  "group", "union", "limit", "case", "distinct", "all", "asc", "desc", "join",
                                  "inner", "left", "right", "outer", "set", "values", "into"};
    if (t.kind != Token::Word)
        return false;
    for (const char* w : words)
        if (isWord(t, w))
            return true;
    return false;
}

// Arithmetic symbols do not end an operand, so a + b & c becomes jet_cat(a + b, c).
bool endsOperand(const Token& t)
{
    if (t.kind == Token::Symbol)
        return t.text == QLatin1String(",") || t.text == QLatin1String(";") || t.text == QLatin1String("&") ||
               isComparison(t);
    return isClauseWord(t);
}

// Tries each format in turn on the text with runs of blanks collapsed, and returns the first valid
// one in yyyy-MM-dd HH:mm:ss form. An empty result tells tokenize the hashes held no date.
QString parseDateLiteral(const QString& body)
{
    static const char* formats[] = {"M/d/yyyy", "M/d/yyyy h:m:s", "M/d/yyyy h:m", "yyyy-M-d", "yyyy-M-d h:m:s",
                                    "yyyy-M-d h:m", "M/d/yyyy h:m:s AP", "M/d/yyyy h:m AP"};
    const QString trimmed = body.simplified();
    for (const char* f : formats) {
        const QDateTime dt = QDateTime::fromString(trimmed, QLatin1String(f));
        if (dt.isValid())
            return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return {};
}

// Drops blank tokens at both ends so an operand sits tight inside jet_cat's brackets.
QList<Token> trimmed(QList<Token> tokens)
{
    while (!tokens.isEmpty() && tokens.first().kind == Token::Space)
        tokens.removeFirst();
    while (!tokens.isEmpty() && tokens.last().kind == Token::Space)
        tokens.removeLast();
    return tokens;
}

// Rewrites each chain `a & b & c` as jet_cat(a, b, c), taking operands as Jet binds them.
void rewriteConcatenation(QList<Token>& t)
{
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i].kind != Token::Symbol || t[i].text != QLatin1String("&"))
            continue;
        qsizetype start = i;
        // Walks left from the & to the operand's first token. Blanks are passed, and a bracketed
        // group is taken whole by jumping to its opening bracket. An enclosing opening bracket, an
        // unbalanced group or an operand-ending token stops the walk.
        for (qsizetype j = i - 1; j >= 0; --j) {
            if (t[j].kind == Token::Space)
                continue;
            if (t[j].kind == Token::Symbol && t[j].text == QLatin1String(")")) {
                const qsizetype open = matchingParen(t, j);
                if (open < 0)
                    break;
                j = open;
                start = j;
                continue;
            }
            if ((t[j].kind == Token::Symbol && t[j].text == QLatin1String("(")) || endsOperand(t[j]))
                break;
            start = j;
        }
        QList<QList<Token>> operands{trimmed(t.mid(start, i - start))};
        qsizetype k = i + 1;
        qsizetype end = i;
        while (true) {
            qsizetype operandStart = k;
            // Each further operand runs right until an enclosing closing bracket or an
            // operand-ending token, jumping over whole bracketed groups.
            for (; k < t.size(); ++k) {
                if (t[k].kind == Token::Space)
                    continue;
                if (t[k].kind == Token::Symbol && t[k].text == QLatin1String("(")) {
                    const qsizetype close = matchingParen(t, k);
                    if (close < 0)
                        break;
                    k = close;
                    continue;
                }
                if ((t[k].kind == Token::Symbol && t[k].text == QLatin1String(")")) || endsOperand(t[k]))
                    break;
            }
            // Trailing blanks stay outside the call.
            qsizetype last = k - 1;
            while (last >= operandStart && t[last].kind == Token::Space)
                --last;
            operands.append(trimmed(t.mid(operandStart, last - operandStart + 1)));
            end = last;
            // Another & after the operand extends the same chain, so a & b & c becomes one call
            // with three arguments.
            const qsizetype next = nextSolid(t, k);
            if (next < t.size() && t[next].kind == Token::Symbol && t[next].text == QLatin1String("&")) {
                k = next + 1;
                continue;
            }
            break;
        }
        // The joined result compares without regard to case, like the text functions.
        QList<Token> call{make(Token::Word, QStringLiteral("jet_cat")), make(Token::Symbol, QStringLiteral("("))};
        for (qsizetype o = 0; o < operands.size(); ++o) {
            if (o > 0) {
                call.append(make(Token::Symbol, QStringLiteral(",")));
                call.append(make(Token::Space, QStringLiteral(" ")));
            }
            call.append(operands[o]);
        }
        call.append(make(Token::Symbol, QStringLiteral(")")));
        call.append(make(Token::Space, QStringLiteral(" ")));
        call.append(make(Token::Word, QStringLiteral("COLLATE"), QStringLiteral("collate")));
        call.append(make(Token::Space, QStringLiteral(" ")));
        call.append(make(Token::Word, QStringLiteral("NOCASE"), QStringLiteral("nocase")));
        // Replaces everything from the first operand's start through the last operand's last solid
        // token; blanks after it stay in place.
        t.remove(start, end - start + 1);
        // Example: a & (b & c) becomes jet_cat(a, (b & c)) COLLATE NOCASE here. The rescan from
        // start then turns the bracketed chain into its own call.
        for (qsizetype c = 0; c < call.size(); ++c)
            t.insert(start + c, call[c]);
        i = start; // look again from here: an operand may hold another chain
    }
}

// True only for text that converts to a double and is not blank, such as " 2 " or "1.5".
bool isNumberText(const QString& s)
{
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok && !s.trimmed().isEmpty();
}

// The call that ends at `close` is a numeric function: its name sits before the matching bracket.
bool endsNumericCall(const QList<Token>& t, qsizetype close)
{
    // `close` is the solid token left of a comparison. It must be a closing bracket whose opening
    // bracket has a numeric function's name just before it.
    if (close < 0 || close >= t.size() || t[close].text != QLatin1String(")"))
        return false;
    const qsizetype open = matchingParen(t, close);
    if (open < 0)
        return false;
    const qsizetype name = previousSolid(t, open);
    return name >= 0 && t[name].kind == Token::Word && isNumericFunction(t[name].value);
}

bool startsNumericCall(const QList<Token>& t, qsizetype nameIndex)
{
    // The solid token right of a comparison must be a numeric function's name followed by an
    // opening bracket.
    if (nameIndex >= t.size() || t[nameIndex].kind != Token::Word || !isNumericFunction(t[nameIndex].value))
        return false;
    const qsizetype open = nextSolid(t, nameIndex + 1);
    return open < t.size() && t[open].text == QLatin1String("(");
}

// Jet compares a number with a quoted number as numbers (len(x) = '2'); SQLite never finds them equal.
void unquoteNumbersBesideNumericCalls(QList<Token>& t)
{
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (!isComparison(t[i]))
            continue;
        const qsizetype left = previousSolid(t, i);
        const qsizetype right = nextSolid(t, i + 1);
        if (left < 0 || right >= t.size())
            continue;
        auto unquote = [&](qsizetype s) { t[s] = make(Token::Number, t[s].value.trimmed()); };
        // jet_len(x) = '2' becomes jet_len(x) = 2, and '2' = jet_len(x) is handled the same way.
        // The new Number's text is the quoted value trimmed.
        if (t[right].kind == Token::String && isNumberText(t[right].value) && endsNumericCall(t, left))
            unquote(right);
        else if (t[left].kind == Token::String && isNumberText(t[left].value) && startsNumericCall(t, right))
            unquote(left);
    }
}

void appendLimit(QList<Token>& t, qsizetype selectIndex, const QString& count)
{
    // The limit goes at the end of the statement, or before the bracket that closes a subquery.
    int depth = 0;
    qsizetype at = t.size();
    // A closing bracket that takes the depth below zero closes the enclosing subquery. A semicolon
    // counts only at depth zero. Without either, the limit goes at the very end.
    for (qsizetype i = selectIndex; i < t.size(); ++i) {
        if (t[i].text == QLatin1String("("))
            ++depth;
        else if (t[i].text == QLatin1String(")") && --depth < 0) {
            at = i;
            break;
        } else if (depth == 0 && t[i].text == QLatin1String(";")) {
            at = i;
            break;
        }
    }
    // Steps back over trailing blanks so that they stay after LIMIT n.
    while (at > 0 && t[at - 1].kind == Token::Space)
        --at;
    // Inserting at one index in reverse order yields " LIMIT n", so SELECT TOP 5 a FROM t ends as
    // SELECT a FROM t LIMIT 5.
    t.insert(at, make(Token::Number, count));
    t.insert(at, make(Token::Space, QStringLiteral(" ")));
    t.insert(at, make(Token::Word, QStringLiteral("LIMIT"), QStringLiteral("limit")));
    t.insert(at, make(Token::Space, QStringLiteral(" ")));
}

void removeWithSpace(QList<Token>& t, qsizetype i)
{
    t.removeAt(i);
    // One blank after the token goes too, so removing a word leaves no doubled gap.
    if (i < t.size() && t[i].kind == Token::Space)
        t.removeAt(i);
}

bool isAnyWord(const Token& t, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (isWord(t, w))
            return true;
    return false;
}

// Whether a name at `i` is a table that a FROM clause, a join or UPDATE names, or (`bare`) one
// that INSERT INTO, CREATE, DROP or ALTER TABLE names, where no alias may follow.
bool namesTable(const QList<Token>& t, qsizetype i, bool inFromList, bool* bare)
{
    const qsizetype prev = previousSolid(t, i);
    if (prev < 0)
        return false;
    *bare = isAnyWord(t[prev], {"into", "table", "exists"});
    return *bare || isAnyWord(t[prev], {"from", "join", "update"}) ||
           (inFromList && (t[prev].text == QLatin1String(",") || t[prev].text == QLatin1String("(")));
}

// Whether the name at `i` is followed by an alias of its own.
bool hasAlias(const QList<Token>& t, qsizetype i)
{
    const qsizetype next = nextSolid(t, i + 1);
    if (next >= t.size())
        return false;
    // A bracketed name or AS after the table starts an alias, as does any word not in the list
    // below. A symbol such as a comma means no alias.
    if (t[next].kind == Token::Bracketed || isWord(t[next], "as"))
        return true;
    return t[next].kind == Token::Word &&
           !isAnyWord(t[next], {"where", "inner", "left", "right", "full", "outer", "cross", "natural", "join", "on", "using",
                                "group", "order", "having", "union", "except", "intersect", "limit", "window", "set",
                                "indexed", "not", "values", "select", "default", "returning"});
}

// Tables are named by the names the layer keeps them under (tablenames.h).
void nameStoredTables(QList<Token>& t)
{
    QList<bool> inFromList{false}; // at each depth of brackets
    for (qsizetype i = 0; i < t.size(); ++i) {
        const Token& token = t[i];
        if (token.kind == Token::Symbol && token.text == QLatin1String("(")) {
            const qsizetype prev = previousSolid(t, i);
            // A bracketed join goes on naming tables.
            inFromList.append(inFromList.last() && prev >= 0 &&
                              (isAnyWord(t[prev], {"from", "join"}) || t[prev].text == QLatin1String(",") ||
                               t[prev].text == QLatin1String("(")));
        } else if (token.kind == Token::Symbol && token.text == QLatin1String(")")) {
            // The outermost entry is never popped, so a stray closing bracket cannot empty the
            // stack.
            if (inFromList.size() > 1)
                inFromList.removeLast();
        } else if (isWord(token, "from")) {
            // A subquery bracket after FROM is pushed as a list, but its SELECT clears that entry
            // at once.
            inFromList.last() = true;
        } else if (isAnyWord(token, {"where", "group", "order", "having", "union", "except", "intersect", "limit", "window",
                                     "select", "set", "values"})) {
            inFromList.last() = false;
        }
        if (token.kind != Token::Word && token.kind != Token::Bracketed)
            continue;
        const QString name = token.kind == Token::Word ? token.text : token.value; // as written
        bool bare = false;
        // A name the layer keeps as written, or a word outside a table position, is left alone.
        if (storedTableName(name) == name || !namesTable(t, i, inFromList.last(), &bare))
            continue;
        // A bare or aliased name becomes the bracketed stored name; any other becomes the tokens
        // of tableReference(name).
        const QList<Token> stored = tokenize(bare || hasAlias(t, i) ? bracketIdentifier(storedTableName(name)) : tableReference(name));
        t.remove(i);
        for (qsizetype k = 0; k < stored.size(); ++k)
            t.insert(i + k, stored[k]);
        // Moves past the inserted tokens so they are not examined again.
        i += stored.size() - 1;
    }
}

} // namespace

bool isWord(const Token& token, const char* lowerName)
{
    return token.kind == Token::Word && token.value.compare(QLatin1String(lowerName), Qt::CaseInsensitive) == 0;
}

QList<Token> tokenize(const QString& s)
{
    QList<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    // $ is part of a word, so Mid$ is one Word whose value is in lower case.
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
    while (i < n) {
        const QChar c = s[i];
        qsizetype j = i + 1;
        if (c.isSpace()) {
            while (j < n && s[j].isSpace())
                ++j;
            out.append(make(Token::Space, s.mid(i, j - i)));
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString value;
            while (j < n) {
                // A doubled quote stands for one quote character, and an unclosed text runs to the
                // end of the SQL. Either quote kind is written back in quoteText's SQLite form.
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += s[j++];
            }
            out.append(make(Token::String, quoteText(value), value));
        } else if (c == QLatin1Char('[')) {
            // A bracketed name has no escape: it ends at the first ] or, when there is none, at
            // the end of the SQL.
            qsizetype close = s.indexOf(QLatin1Char(']'), j);
            if (close < 0)
                close = n;
            const QString name = s.mid(j, close - j);
            out.append(make(Token::Bracketed, QLatin1Char('[') + name + QLatin1Char(']'), name));
            j = qMin(close + 1, n);
        } else if (c.isDigit() || (c == QLatin1Char('.') && j < n && s[j].isDigit())) {
            // Digits and points run together, so 1.5 and .5 are each one Number. An exponent is
            // taken only when a digit follows e, with an optional sign; in 2e the e starts a word.
            while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.')))
                ++j;
            if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                qsizetype k = j + 1;
                if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-')))
                    ++k;
                if (k < n && s[k].isDigit()) {
                    j = k;
                    while (j < n && s[j].isDigit())
                        ++j;
                }
            }
            out.append(make(Token::Number, s.mid(i, j - i)));
        } else if (isWordChar(c)) {
            while (j < n && isWordChar(s[j]))
                ++j;
            const QString word = s.mid(i, j - i);
            out.append(make(Token::Word, word, word.toLower()));
        } else if (c == QLatin1Char('#')) {
            const qsizetype close = s.indexOf(QLatin1Char('#'), j);
            // A # starts a date only when another # follows within 40 characters and the text
            // between parses. Otherwise the # stays a lone Symbol.
            const QString date = close > j && close - j < 40 ? parseDateLiteral(s.mid(j, close - j)) : QString();
            if (!date.isEmpty()) {
                out.append(make(Token::String, quoteText(date), date));
                j = close + 1;
            } else {
                out.append(make(Token::Symbol, QString(c)));
            }
        } else {
            static const char* pairs[] = {"<=", ">=", "<>", "!=", "==", "||"};
            for (const char* p : pairs)
                if (j < n && s[i] == QLatin1Char(p[0]) && s[j] == QLatin1Char(p[1]))
                    ++j;
            out.append(make(Token::Symbol, s.mid(i, j - i)));
        }
        i = j;
    }
    return out;
}

QString join(const QList<Token>& tokens)
{
    QString out;
    for (const Token& t : tokens)
        out += t.text;
    return out;
}

qsizetype nextSolid(const QList<Token>& tokens, qsizetype from)
{
    while (from < tokens.size() && tokens[from].kind == Token::Space)
        ++from;
    return from;
}

// Returns -1 when only blanks, or nothing, lie before `from`.
qsizetype previousSolid(const QList<Token>& tokens, qsizetype from)
{
    --from;
    while (from >= 0 && tokens[from].kind == Token::Space)
        --from;
    return from;
}

qsizetype matchingParen(const QList<Token>& tokens, qsizetype index)
{
    // The direction follows the bracket at `index`: forward from ( and backward from ). Only
    // Symbol tokens count, so brackets inside texts or [names] never change the depth.
    const bool forward = tokens[index].text == QLatin1String("(");
    int depth = 0;
    for (qsizetype i = index; i >= 0 && i < tokens.size(); i += forward ? 1 : -1) {
        if (tokens[i].kind != Token::Symbol)
            continue;
        if (tokens[i].text == QLatin1String("("))
            depth += forward ? 1 : -1;
        else if (tokens[i].text == QLatin1String(")"))
            depth += forward ? -1 : 1;
        if (depth == 0)
            return i;
    }
    return -1;
}

QString translate(const QString& jetSql)
{
    return join(translateTokens(jetSql));
}

QList<Token> translateTokens(const QString& jetSql)
{
    QList<Token> t = tokenize(jetSql);
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i].kind != Token::Word)
            continue;
        const qsizetype next = nextSolid(t, i + 1);
        const bool call = next < t.size() && t[next].text == QLatin1String("(");
        const qsizetype prev = previousSolid(t, i);
        // A word after a point is part of a qualified name and is left alone.
        const bool qualified = prev >= 0 && t[prev].text == QLatin1String(".");
        if (qualified)
            continue;
        // Only a bare True or False, one not followed by a bracket, becomes -1 or 0.
        if (!call && (isWord(t[i], "true") || isWord(t[i], "false"))) {
            t[i] = make(Token::Number, isWord(t[i], "true") ? QStringLiteral("-1") : QStringLiteral("0"));
        } else if (isWord(t[i], "distinctrow")) {
            removeWithSpace(t, i);
            // Revisits this index, which now holds the token that followed the removed word.
            --i;
        } else if (isWord(t[i], "mod")) {
            t[i] = make(Token::Symbol, QStringLiteral("%"));
        } else if (isWord(t[i], "delete") && next < t.size() && t[next].text == QLatin1String("*")) {
            // Jet's DELETE * FROM loses the star and one blank after it.
            removeWithSpace(t, next);
        } else if (isWord(t[i], "top") && next < t.size() && t[next].kind == Token::Number && prev >= 0 &&
                   (isWord(t[prev], "select") || isWord(t[prev], "distinct") || isWord(t[prev], "all"))) {
            const QString count = t[next].text;
            // The search back finds the SELECT whose statement the LIMIT will close.
            qsizetype select = prev;
            while (select > 0 && !isWord(t[select], "select"))
                --select;
            // Removes TOP through the count, then one blank after the count.
            t.remove(i, next - i + 1);
            if (i < t.size() && t[i].kind == Token::Space)
                t.removeAt(i);
            appendLimit(t, select, count);
            --i;
        } else if (call) {
            if (const FunctionName* f = findFunction(t[i].value)) {
                t[i] = make(Token::Word, QLatin1String(f->sqlite), QLatin1String(f->sqlite));
                const qsizetype close = matchingParen(t, next);
                // The four inserts at close + 1 go in reverse order so that they read " COLLATE
                // NOCASE".
                if (f->result == FunctionName::Text && close > 0) {
                    t.insert(close + 1, make(Token::Word, QStringLiteral("NOCASE"), QStringLiteral("nocase")));
                    t.insert(close + 1, make(Token::Space, QStringLiteral(" ")));
                    t.insert(close + 1, make(Token::Word, QStringLiteral("COLLATE"), QStringLiteral("collate")));
                    t.insert(close + 1, make(Token::Space, QStringLiteral(" ")));
                }
            }
        }
    }
    rewriteConcatenation(t);
    // Numeric calls are known here only by their SQLite names, so this pass must follow the
    // renaming above.
    unquoteNumbersBesideNumericCalls(t);
    nameStoredTables(t);
    return t;
}

} // namespace nelbo::jet::dialect
