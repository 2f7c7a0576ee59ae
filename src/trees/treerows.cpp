/*
 * Helpers for the tree loaders: queries opened or counted on a connection, batched walks of a
 * module recordset in either direction, and quoting of SQL names.
 */
#include "trees/treerows.h"

#include "platform/win/errnums.h"
#include "platform/win/vberror.h"
#include "refdata/sqltext.h"

namespace nelbo {

jet::RecordsetPtr OpenTreeQuery(const QString& sql, const jet::ConnectionPtr& connection, jet::CursorType cursor,
                                jet::LockType lock)
{
    // The connection is checked before any recordset is created, so a missing one raises 91 with
    // nothing opened.
    if (!connection)
        throw VbError(err::ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    auto rs = jet::Recordset::create();
    rs->Open(sql, connection, cursor, lock);
    return rs;
}

long CountOf(const QString& sql, const jet::ConnectionPtr& connection)
{
    auto rs = OpenTreeQuery(sql, connection, jet::adOpenForwardOnly, jet::adLockReadOnly);
    // An empty result counts as 0.
    const long count = rs->EOF() ? 0 : rs->value(0).toLongLong();
    rs->Close();
    return count;
}

void StartBatch(jet::Recordset& rs, const FetchBuffer& buffer)
{
    // A further batch (LastNode set), or a recordset without counted rows, leaves the cursor where
    // it stands.
    if (buffer.LastNode() || rs.RecordCount() <= 0)
        return;
    if (buffer.Backwards())
        rs.MoveLast();
    else
        rs.MoveFirst();
}

void StepBatch(jet::Recordset& rs, const FetchBuffer& buffer)
{
    if (buffer.Backwards())
        rs.MovePrevious();
    else
        rs.MoveNext();
}

void FetchBatch(jet::Recordset& rs, const FetchBuffer& buffer, int limit, const std::function<void()>& addRow)
{
    StartBatch(rs, buffer);
    // The end is checked before each row, so an empty list or a limit of 0 adds nothing.
    for (int i = 0; i < limit && !AtListEnd(rs); ++i) {
        addRow();
        StepBatch(rs, buffer);
    }
}

QString SqlIdent(const QString& name)
{
    // "Sector21" and "PS_CODE" pass as they stand, while "21Sector", "my col", an empty name or a
    // non-ASCII letter goes through SqlName.
    bool ordinary = !name.isEmpty() && !name.front().isDigit();
    for (const QChar c : name)
        ordinary = ordinary && (c == QLatin1Char('_') || (c.unicode() < 128 && c.isLetterOrNumber()));
    return ordinary ? name : SqlName(name);
}

bool IsOneOf(const QString& text, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (text == QLatin1String(word))
            return true;
    return false;
}

} // namespace nelbo
