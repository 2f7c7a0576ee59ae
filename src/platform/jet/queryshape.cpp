/*
 * Splits a tokenised SELECT into the parts a recordset needs: the select list, the FROM text, the
 * WHERE text and the ORDER BY terms. It also decides whether the query reads one table plainly
 * enough that its row ids stand for its rows. analyseQuery finds the clause keywords at
 * parenthesis depth zero, hands the select list to splitTopLevel and parseItem, and hands each
 * ORDER BY term to orderTerm, which resolves positions and aliases against the parsed items.
 * Grouping, DISTINCT, aggregates, set operations, joins or unrecognised FROM text leave oneTable
 * false; a statement that is not a SELECT leaves isSelect false and every other part empty.
 */
#include "platform/jet/queryshape.h"

namespace nelbo::jet {

using dialect::isWord;
using dialect::Token;

namespace {

QString trimmedJoin(const QList<Token>& tokens)
{
    return dialect::join(tokens).trimmed();
}

// Commas split only at depth zero, so "f(a, b), c" gives two parts. Because parts starts with one
// element, an empty list still yields one empty part, and a trailing comma yields an empty last
// part.
QList<QList<Token>> splitTopLevel(const QList<Token>& tokens)
{
    QList<QList<Token>> parts{{}};
    int depth = 0;
    for (const Token& t : tokens) {
        if (t.kind == Token::Symbol && t.text == QLatin1String("("))
            ++depth;
        else if (t.kind == Token::Symbol && t.text == QLatin1String(")"))
            --depth;
        if (depth == 0 && t.kind == Token::Symbol && t.text == QLatin1String(",")) {
            parts.append(QList<Token>());
            continue;
        }
        parts.last().append(t);
    }
    return parts;
}

// Dropping Space tokens lets the shape checks below index only the tokens that carry meaning.
QList<Token> solid(const QList<Token>& tokens)
{
    QList<Token> out;
    for (const Token& t : tokens)
        if (t.kind != Token::Space)
            out.append(t);
    return out;
}

bool isName(const Token& t)
{
    return t.kind == Token::Word || t.kind == Token::Bracketed;
}

// name, or name.name, ...
bool isQualifiedName(const QList<Token>& s)
{
    // A qualified name has an odd token count, with names at even positions and dots between them:
    // "a . b" has 3 tokens and passes, while "a ." has 2 and fails.
    if (s.isEmpty() || s.size() % 2 == 0)
        return false;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (i % 2 == 0 ? !isName(s[i]) : s[i].text != QLatin1String("."))
            return false;
    return true;
}

bool hasAggregate(const QList<Token>& tokens)
{
    // A listed word counts only when its next non-space token is "(", so a column merely named
    // count does not make the query grouped; "over" catches window functions.
    static const char* names[] = {"count", "sum", "min", "max", "avg", "total", "group_concat", "over"};
    for (qsizetype i = 0; i < tokens.size(); ++i)
        for (const char* n : names)
            if (isWord(tokens[i], n)) {
                const qsizetype next = dialect::nextSolid(tokens, i + 1);
                if (next < tokens.size() && tokens[next].text == QLatin1String("("))
                    return true;
            }
    return false;
}

SelectItem parseItem(const QList<Token>& tokens)
{
    SelectItem item;
    QList<Token> expr = tokens;
    const QList<Token> s = solid(tokens);
    // An alias needs at least three solid tokens ending in AS and a name, e.g. "a + b AS total"; a
    // bracketed alias keeps its value, a plain one its text.
    if (s.size() >= 3 && isWord(s[s.size() - 2], "as")) {
        const Token& name = s.last();
        item.alias = name.kind == Token::Word ? name.text : name.value; // as written, not folded
        // Drop everything from the AS on.
        qsizetype cut = expr.size() - 1;
        while (cut >= 0 && !isWord(expr[cut], "as"))
            --cut;
        expr = expr.mid(0, cut);
    }
    const QList<Token> e = solid(expr);
    item.expression = trimmedJoin(expr);
    // Only "*" and a single "t.*" count as stars; "a.b.*" does not.
    item.star = (e.size() == 1 && e[0].text == QLatin1String("*")) ||
                (e.size() == 3 && isName(e[0]) && e[1].text == QLatin1String(".") && e[2].text == QLatin1String("*"));
    item.column = isQualifiedName(e);
    return item;
}

// ASC/DESC suffixes are peeled off and put back in order. A number n from 1 to the item count
// becomes that item's expression in parentheses: with items "a, b+1", "2 DESC" gives "(b+1) DESC".
// Star items are skipped because their expression is only "*".
QString orderTerm(const QList<Token>& term, const QList<SelectItem>& items)
{
    QList<Token> s = solid(term);
    QString suffix;
    while (!s.isEmpty() && (isWord(s.last(), "asc") || isWord(s.last(), "desc"))) {
        suffix = QLatin1Char(' ') + s.last().text + suffix;
        s.removeLast();
    }
    if (s.size() == 1 && s[0].kind == Token::Number) {
        const int n = s[0].text.toInt();
        if (n >= 1 && n <= items.size() && !items[n - 1].star)
            return QLatin1Char('(') + items[n - 1].expression + QLatin1Char(')') + suffix;
    }
    // An alias is replaced only when it differs from its own expression, so in "SELECT a AS a ...
    // ORDER BY a" the term stays "a".
    if (s.size() == 1 && isName(s[0])) {
        for (const SelectItem& item : items)
            if (!item.alias.isEmpty() && item.alias.compare(s[0].value, Qt::CaseInsensitive) == 0 &&
                item.expression.compare(s[0].text, Qt::CaseInsensitive) != 0)
                return QLatin1Char('(') + item.expression + QLatin1Char(')') + suffix;
    }
    // Anything else, including an out-of-range position, is kept as written, suffix and all.
    return trimmedJoin(term);
}

} // namespace

QueryShape analyseQuery(const QList<Token>& all)
{
    QueryShape shape;
    QList<Token> tokens = all;
    // Trailing blanks and semicolons go.
    while (!tokens.isEmpty() && (tokens.last().kind == Token::Space || tokens.last().text == QLatin1String(";")))
        tokens.removeLast();
    // The first non-space token must be SELECT; trailing spaces and semicolons were already
    // dropped so they cannot pass as clause text.
    const qsizetype first = dialect::nextSolid(tokens, 0);
    if (first >= tokens.size() || !isWord(tokens[first], "select"))
        return shape;
    shape.isSelect = true;

    // Clause keywords at the top level.
    qsizetype fromAt = -1, whereAt = -1, orderAt = -1;
    bool other = false;
    int depth = 0;
    // Only words at depth zero are clause keywords, so the FROM of a subquery in parentheses is
    // not taken for the query's own FROM.
    for (qsizetype i = first + 1; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Symbol && t.text == QLatin1String("("))
            ++depth;
        else if (t.kind == Token::Symbol && t.text == QLatin1String(")"))
            --depth;
        if (depth != 0 || t.kind != Token::Word)
            continue;
        // The first FROM wins; WHERE counts only after FROM, and ORDER counts only when BY follows
        // it.
        if (isWord(t, "from") && fromAt < 0)
            fromAt = i;
        else if (isWord(t, "where") && fromAt >= 0 && whereAt < 0)
            whereAt = i;
        else if (isWord(t, "order") && fromAt >= 0) {
            const qsizetype by = dialect::nextSolid(tokens, i + 1);
            if (by < tokens.size() && isWord(tokens[by], "by"))
                orderAt = i;
        } else if (isWord(t, "group") || isWord(t, "having") || isWord(t, "limit") || isWord(t, "union") ||
                   isWord(t, "except") || isWord(t, "intersect") || isWord(t, "window") || isWord(t, "offset"))
            other = true;
    }
    // Without a FROM, isSelect is true but items, from and order stay empty.
    if (fromAt < 0)
        return shape;

    qsizetype listStart = first + 1;
    const qsizetype modifier = dialect::nextSolid(tokens, listStart);
    // DISTINCT rules out a one-table keyset, while ALL is only skipped over.
    if (modifier < fromAt && isWord(tokens[modifier], "distinct")) {
        other = true;
        listStart = modifier + 1;
    } else if (modifier < fromAt && isWord(tokens[modifier], "all")) {
        listStart = modifier + 1;
    }
    const QList<Token> list = tokens.mid(listStart, fromAt - listStart);
    for (const QList<Token>& part : splitTopLevel(list))
        shape.items.append(parseItem(part));
    if (hasAggregate(list))
        other = true;

    // The FROM text ends at WHERE, else at ORDER BY, else at the end of the statement.
    const qsizetype fromEnd = whereAt >= 0 ? whereAt : (orderAt >= 0 ? orderAt : tokens.size());
    const QList<Token> fromTokens = tokens.mid(fromAt + 1, fromEnd - fromAt - 1);
    const QList<Token> from = solid(fromTokens);
    shape.from = trimmedJoin(fromTokens);
    if (whereAt >= 0) {
        const qsizetype whereEnd = orderAt >= 0 ? orderAt : tokens.size();
        shape.where = trimmedJoin(tokens.mid(whereAt + 1, whereEnd - whereAt - 1));
    }
    if (orderAt >= 0) {
        // The terms begin after the BY word, wherever spaces put it.
        const qsizetype by = dialect::nextSolid(tokens, orderAt + 1);
        for (const QList<Token>& term : splitTopLevel(tokens.mid(by + 1)))
            shape.order.append(orderTerm(term, shape.items));
    }

    // One table: name[.name] [[AS] alias].
    qsizetype nameEnd = 0;
    // nameEnd counts alternating name and dot tokens. An even count means the text is empty or
    // ends in a dot, which is not a table name. For "main . t x" the count is 3 and the rest is
    // "x".
    while (nameEnd < from.size() && (nameEnd % 2 == 0 ? isName(from[nameEnd]) : from[nameEnd].text == QLatin1String(".")))
        ++nameEnd;
    if (nameEnd % 2 == 0)
        return shape;
    const QList<Token> name = from.mid(0, nameEnd);
    QList<Token> rest = from.mid(nameEnd);
    if (!rest.isEmpty() && isWord(rest[0], "as"))
        rest.removeFirst();
    static const char* joinWords[] = {"join", "inner", "left", "right", "outer", "cross", "natural", "on", "using",
                                      "indexed", "not"};
    // The rest may be empty or a single name, and a lone join or index keyword is never taken as
    // an alias.
    bool aliasOk = rest.isEmpty() || (rest.size() == 1 && isName(rest[0]));
    for (const char* w : joinWords)
        if (!rest.isEmpty() && isWord(rest[0], w))
            aliasOk = false;
    if (!aliasOk || other)
        return shape;
    shape.oneTable = true;
    // table is set only for an unqualified name, using the bracket-free value.
    if (name.size() == 1)
        shape.table = name[0].value;
    // The alias qualifies the row id when there is one, so "FROM [Orders] o" gives "o.rowid";
    // otherwise the name as written does.
    shape.rowid = (rest.isEmpty() ? dialect::join(name) : rest[0].text) + QStringLiteral(".rowid");
    return shape;
}

} // namespace nelbo::jet
