/*
 * Opens or steps through read-only dictionary queries and reads keys, raising its failures as
 * numbered VbErrors. ReadDictionaryQuery translates the SQL once and runs it on a fresh statement.
 * If that throws a VbError that ReopenDamagedCache handles, it builds another statement and calls
 * `read` again from the start, so `read` must not keep rows from the failed pass.
 */
#include "refdata/dictquery.h"

#include "platform/jet/dialect.h"
#include "platform/jet/opening.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

namespace nelbo {

namespace {
// The number raised with the "Invalid use of Null" message in KeyText.
constexpr long InvalidUseOfNull = 94;
}

jet::RecordsetPtr OpenDictionaryQuery(const jet::ConnectionPtr& connection, const QString& sql)
{
    if (!connection)
        throw VbError(err::ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    // A connection is open, or has failed, when its Open returns: waiting would change nothing,
    // and a query on one that failed says why.
    auto rs = jet::Recordset::create();
    rs->Open(sql, connection, jet::adOpenForwardOnly, jet::adLockReadOnly);
    return rs;
}

void ReadDictionaryQuery(const jet::ConnectionPtr& connection, const QString& sql,
                         const std::function<void(jet::Statement&)>& read)
{
    if (!connection)
        throw VbError(err::ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    const QString translated = jet::dialect::translate(sql);
    try {
        jet::Statement statement(connection->handle(), translated);
        read(statement);
    } catch (const VbError& e) {
        if (!jet::ReopenDamagedCache(*connection, e))
            throw;
        // There is only one retry: a failure here is not caught and goes to the caller.
        jet::Statement statement(connection->handle(), translated);
        read(statement);
    }
}

QString KeyText(const jet::Field& field)
{
    const QVariant value = field.Value();
    if (value.isNull())
        throw VbError(InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    return value.toString();
}

} // namespace nelbo
