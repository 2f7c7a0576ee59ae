#pragma once
// The rows behind a recordset and its clones: the keyset (row ids in the query's order) over
// either the one table the query reads or a temporary table that holds any other result once,
// the fields, and reading rows by row id. Sorting and filtering give new orders of the keyset.

#include "platform/jet/backgroundquery.h"
#include "platform/jet/cell.h"
#include "platform/jet/columntypes.h"
#include "platform/jet/database.h"
#include "platform/jet/keyset.h"
#include "platform/jet/rowblock.h"
#include "platform/jet/rowsorter.h"
#include "platform/jet/sqlite.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace nelbo::jet {

class BlockReadAhead;

// The statements that read rows by row id on one connection; the range's is made when first needed.
struct RowStatements {
    sqlite3* handle = nullptr;
    Statement row;
    Statement range;
};

struct FieldInfo {
    QString name;
    FieldType type;
    bool typeKnown = false;
    QString expression; // SQL for the field over the source (for Filter, Sort and Find)
    QString column;     // the table's column name when the field is one (for writing)
};

// Rows of the keyset in an order, as base indexes, and where each base row stands in that
// order (-1 for a row not among them).
struct RowOrder {
    std::vector<int> rows;
    std::vector<int> positions;
};

class RowSource {
public:
    // Runs `sqliteSql` (already translated) and keeps its keyset. A statement that returns no
    // columns runs and gives null. `inBackground` runs the long queries of the source (its
    // keyset or result, its sorts and filters) on a connection of their own (backgroundquery.h),
    // so a stop by the user throws 3712 and changes nothing; only for a source that is not written.
    static std::shared_ptr<RowSource> open(const DatabasePtr& db, const QString& sqliteSql, bool inBackground = false);
    ~RowSource();

    const DatabasePtr& database() const { return m_db; }
    const QList<FieldInfo>& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // -1 when absent
    qsizetype rowCount() const { return m_keys.size(); }
    qint64 rowidAt(qsizetype baseIndex) const { return m_keys[baseIndex]; }

    // Reads rows [first, first + count) of `order` (base indexes; null: base order) into
    // `cells`, fieldCount() cells a row; a row gone from a table that is written reads as Nulls.
    // Rows of a Jet file whose cache is found damaged throw 0x80004005, naming the file (the
    // cache is removed, so that the file is read anew when it is next opened).
    void readRows(const std::vector<int>* order, qsizetype first, qsizetype count, std::vector<Cell>& cells);
    // The same rows into a block, for long scans; a row's bookmark is its base index + 1.
    void readBlock(const std::vector<int>* order, qsizetype first, qsizetype count, RowBlock& block);
    // Reads the blocks of rows [first, end) of `order` ahead of a scan, side by side on
    // connections of their own; null when no other connection can read them (a kept result,
    // a source written or in a transaction). The source and the order live while it reads.
    static std::unique_ptr<BlockReadAhead> readAhead(const std::shared_ptr<const RowSource>& source,
                                                     const std::shared_ptr<const std::vector<int>>& order,
                                                     qsizetype first, qsizetype end, qsizetype blockRows);
    // For the readers of a read-ahead: the statements that read rows by row id on a connection,
    // and a block read with them.
    RowStatements statementsOn(sqlite3* handle) const;
    void readBlock(RowStatements& statements, const std::vector<int>* order, qsizetype first, qsizetype count,
                   RowBlock& block) const;

    // The rows that meet `condition` (SQL over the fields' expressions, may be empty), ordered
    // by `keys` (may be none) and then by the query's own order. Both halves are made on the
    // query's thread, so that the program's thread need not walk every row afterwards.
    RowOrder select(const QString& condition, const QList<SortKey>& keys);
    // Whether the row meets the condition.
    bool rowMatches(qint64 rowid, const QString& condition);

    // The table a recordset opened as a table writes to (empty for a query).
    const QString& table() const { return m_table; }
    void setTable(const QString& table) { m_table = table; }
    qint64 insertRow(const QList<int>& fields, const QList<QVariant>& values);
    void updateRow(qint64 rowid, const QList<int>& fields, const QList<QVariant>& values);

private:
    RowSource() = default;
    void buildOneTable(const struct QueryShape& shape, const QString& sql);
    void buildTemporary(const QString& sql);
    // Takes the table's row ids as a range when no id between its first and last is missing;
    // false, with nothing taken, otherwise.
    bool readConsecutiveKeys();
    void nameFields(Statement& st, const struct QueryShape& shape);
    void inferTypes();
    QString orderClause(const QList<SortKey>& first) const;
    // Sorts the rows of `sql` (their row id, then the keys' values) in the program.
    void sortHere(const QString& sql, const QList<SortKey>& keys, const std::vector<Collation>& collations, RowOrder& out);
    // Makes what baseIndexOf reads, for the keys as they are now.
    void prepareLookup();
    qsizetype baseIndexOf(qint64 rowid) const; // -1 when not in the keyset
    // Runs the query on a connection of its own when the source is read in the background and
    // that connection can run it, else on the database's own; each row goes to `take`, and
    // then `finish` runs on the same thread.
    void runQuery(const QString& what, const QString& sql, const std::function<void(sqlite3_stmt*)>& take,
                  qint64 expectedRows = 0, const BackgroundQuery::Finisher& finish = {});
    // Adds a row written to the table to the result kept for it; gives its row id there.
    qint64 keepInserted(const QList<int>& fields, const QList<QVariant>& values);
    // Fills the temporary table that keeps a result with the rows of `sql`.
    void fillTemporary(const QString& sql, int columns);
    // Hands each row that still exists to `take` as a statement on it whose fields start at `firstColumn`.
    void forEachRow(RowStatements& statements, const std::vector<int>* order, qsizetype first, qsizetype count,
                    const std::function<void(qsizetype row, sqlite3_stmt*, int firstColumn)>& take) const;

    DatabasePtr m_db;
    bool m_inBackground = false;
    QList<FieldInfo> m_fields;
    QHash<QString, int> m_byName; // lower-case name -> first field of that name
    KeySet m_keys;
    // Looking up a row id's base index, made by prepareLookup for the first m_lookupKeys keys:
    // arithmetic when the keys are consecutive, else a table over the span of ids when it is
    // small, else a search of the keys (sorted with their indexes when needed).
    qsizetype m_lookupKeys = 0;
    qint64 m_firstKey = 0;
    std::vector<int> m_indexOfKey;
    std::vector<std::pair<qint64, int>> m_sortedKeys;
    QString m_from;      // FROM text of keyset queries
    QString m_key;       // the name that gives the table's row ids (empty for a kept result)
    QString m_rowid;     // row id expression
    QString m_where;     // the query's own condition (one table only)
    QStringList m_order; // the query's own order, ending with the row id
    QString m_rowSql;       // one row by row id
    QString m_rangeSql;     // the row id and the fields of the rows in a range of row ids
    RowStatements m_reads; // on m_db
    // The last insert's statement and fields: a copy adds its rows with the same fields.
    Statement m_insertStatement;
    QList<int> m_insertFields;
    QString m_tempTable;
    QString m_table;
};

} // namespace nelbo::jet
