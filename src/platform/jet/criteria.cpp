/*
 * Turns a recordset's Filter or Find criteria and its Sort text into SQL over the expressions of
 * its fields. criteriaSql splits the criteria into tokens through the dialect. It puts each
 * field's expression, in parentheses, in place of its name, and joins the tokens back. sortKeys
 * splits the sort text at commas and gives each key's field expression and direction.
 */
#include "platform/jet/criteria.h"

#include "platform/jet/dialect.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

namespace nelbo::jet {

using dialect::Token;

namespace {

int findField(const QList<FieldInfo>& fields, const QString& name)
{
    // The first field whose name matches, without regard to case; -1 when none does.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString fieldSql(const FieldInfo& f)
{
    // The parentheses keep the expression whole among its neighbours: an expression a+b followed
    // by "* 2" stays (a+b) * 2.
    return QLatin1Char('(') + f.expression + QLatin1Char(')');
}

} // namespace

QString criteriaSql(const QString& criteria, const QList<FieldInfo>& fields)
{
    QList<Token> tokens = dialect::translateTokens(criteria);
    bool anyField = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (t.kind != Token::Word && t.kind != Token::Bracketed)
            continue;
        const qsizetype next = dialect::nextSolid(tokens, i + 1);
        // A word whose next solid token is "(" names a function and is left as it is.
        if (t.kind == Token::Word && next < tokens.size() && tokens[next].text == QLatin1String("("))
            continue; // a function
        const int f = findField(fields, t.value);
        if (f >= 0) {
            t.text = fieldSql(fields[f]);
            anyField = true;
        } else if (t.kind == Token::Bracketed) {
            throwItemNotFound(t.value);
        }
    }
    // A text that names no field at all, such as "1 = 1", is refused.
    if (!anyField)
        throw VbError(3001, QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in "
                                           "conflict with one another: %1").arg(criteria));
    return dialect::join(tokens);
}

QList<SortKey> sortKeys(const QString& sort, const QList<FieldInfo>& fields)
{
    QList<SortKey> keys;
    for (const QString& part : sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString key = part.trimmed();
        if (key.isEmpty())
            continue;
        bool descending = false;
        const QString upper = key.toUpper();
        // The direction is read without regard to case: "Qty desc" gives the key "Qty",
        // descending.
        if (upper.endsWith(QLatin1String(" DESC"))) {
            descending = true;
            key.chop(5);
        } else if (upper.endsWith(QLatin1String(" ASC"))) {
            key.chop(4);
        }
        key = key.trimmed();
        // One pair of brackets is taken off: "[Unit Price]" names the field Unit Price.
        if (key.startsWith(QLatin1Char('[')) && key.endsWith(QLatin1Char(']')))
            key = key.mid(1, key.size() - 2);
        const int f = findField(fields, key);
        if (f < 0)
            throwItemNotFound(key);
        keys.append(SortKey{fieldSql(fields[f]), descending});
    }
    return keys;
}

} // namespace nelbo::jet
