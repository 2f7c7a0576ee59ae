#pragma once
// What the loaders of the product, industry and filter trees share: opening a query on a
// connection that may be missing, walking a module recordset batch by batch, counting rows,
// and placing a table or column name into SQL.

#include "platform/jet/recordset.h"
#include "platform/tree/fetchbuffer.h"

#include <QString>

#include <functional>
#include <initializer_list>

namespace nelbo {

// Opens `sql` as a new recordset; raises 91 when the connection variable holds nothing.
jet::RecordsetPtr OpenTreeQuery(const QString& sql, const jet::ConnectionPtr& connection, jet::CursorType cursor,
                                jet::LockType lock);

// The first column of the first row of a count query (forward-only, read-only).
long CountOf(const QString& sql, const jet::ConnectionPtr& connection);

// A first batch (no LastNode) starts at the last record when the buffer runs backwards,
// else at the first; a further batch goes on from where the cursor stands.
void StartBatch(jet::Recordset& rs, const FetchBuffer& buffer);
// Steps towards the end the buffer fills: the previous record backwards, else the next.
void StepBatch(jet::Recordset& rs, const FetchBuffer& buffer);
// The cursor has run off either end.
inline bool AtListEnd(const jet::Recordset& rs) { return rs.BOF() || rs.EOF(); }
// One batch of a list: from where StartBatch puts the cursor, `addRow` for each of up to
// `limit` records, stepping as StepBatch does, until the cursor runs off either end.
void FetchBatch(jet::Recordset& rs, const FetchBuffer& buffer, int limit, const std::function<void()>& addRow);

// Whether `text` is exactly one of `words`.
bool IsOneOf(const QString& text, std::initializer_list<const char*> words);

// A table or column name as it goes into SQL: an ordinary name (letters, digits and "_",
// not starting with a digit) as it stands, any other bracketed so that it stays one name.
QString SqlIdent(const QString& name);

} // namespace nelbo
