/*
 * Gives a query's rows by index. When the query reads one table with row ids, only the ids are
 * kept, in the query's order, and each row is read again by id. Otherwise the whole result is
 * copied to a temporary table, read by that table's rowid. This also happens when the one-table
 * build fails with an error other than a cancel or damage. m_keys maps base index to id, and
 * prepareLookup builds the reverse map that baseIndexOf uses when select turns a filtered or
 * sorted query's ids into base indexes. Row reads go through forEachRow, under one transaction.
 * insertRow and updateRow write to the table, and also to the temporary table for a kept result.
 */
#include "platform/jet/rowsource.h"

#include "platform/jet/backgroundquery.h"
#include "platform/jet/blockreadahead.h"
#include "platform/jet/jetcache.h"
#include "platform/jet/queryshape.h"
#include "platform/jet/rowidname.h"
#include "platform/jet/tablenames.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>
#include <utility>

namespace nelbo::jet {

namespace {

// The reads of one page share one transaction, as do the writes of a kept result: one file
// lock for them all, not one a row.
class BatchTransaction {
public:
    // A transaction is begun only when autocommit is on, that is when none is open. Inside the
    // caller's transaction nothing is begun or committed here, and a BEGIN that fails leaves the
    // object doing nothing.
    explicit BatchTransaction(sqlite3* db) : m_db(sqlite3_get_autocommit(db) ? db : nullptr)
    {
        if (m_db && sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            m_db = nullptr;
    }
    // Reads end here, with nothing to lose; writes end by commit(), or here as an error that
    // ended them unwinds.
    ~BatchTransaction()
    {
        if (m_db)
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Keeps the writes; a commit that fails takes them back, and says why.
    void commit()
    {
        // m_db is cleared first, so the destructor does not commit again, whether this commit
        // succeeds or throws.
        sqlite3* db = std::exchange(m_db, nullptr);
        if (db && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            // The error is taken before ROLLBACK, which could replace the connection's message.
            const VbError error = sqliteError(db);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw error;
        }
    }
    BatchTransaction(const BatchTransaction&) = delete;
    BatchTransaction& operator=(const BatchTransaction&) = delete;

private:
    sqlite3* m_db;
};

QString selectList(const QList<SelectItem>& items)
{
    QStringList parts;
    for (const SelectItem& item : items)
        parts.append(item.alias.isEmpty() ? item.expression : item.expression + QStringLiteral(" AS ") + bracketIdentifier(item.alias));
    return parts.join(QStringLiteral(", "));
}

} // namespace

std::shared_ptr<RowSource> RowSource::open(const DatabasePtr& db, const QString& sql, bool inBackground)
{
    std::shared_ptr<RowSource> source(new RowSource());
    source->m_db = db;
    source->m_inBackground = inBackground;
    const QueryShape shape = analyseQuery(dialect::tokenize(sql));
    {
        Statement probe(db->handle(), sql);
        // A statement without columns, such as an INSERT, is run to its end and gives no source.
        if (probe.columnCount() == 0) {
            while (probe.step()) {
            }
            return nullptr;
        }
    }
    if (shape.oneTable) {
        try {
            source->buildOneTable(shape, sql);
            source->inferTypes();
            return source;
        } catch (const VbError& e) {
            // Cancel and damage reach the caller. Any other error falls back to a temporary table,
            // in a fresh source, so no fields named by the failed build remain.
            if (e.number() == err::OperationCancelled || isDamageError(e))
                throw;
            // A view, a table without row ids or one whose columns hide them: keep the result instead.
            source.reset(new RowSource());
            source->m_db = db;
            source->m_inBackground = inBackground;
        }
    }
    source->buildTemporary(sql);
    source->inferTypes();
    return source;
}

RowSource::~RowSource()
{
    // The read statements are let go before the table they read is dropped.
    m_reads = RowStatements();
    if (!m_tempTable.isEmpty()) {
        try {
            // A failed drop is ignored, as a destructor must not throw.
            exec(m_db->handle(), QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(bracketIdentifier(m_tempTable)));
        } catch (const VbError&) {
        }
    }
}

void RowSource::nameFields(Statement& st, const QueryShape& shape)
{
    const int columns = st.columnCount();
    // Which select item each column comes from: one column each, all the rest for a lone *.
    int stars = 0;
    for (const SelectItem& item : shape.items)
        stars += item.star ? 1 : 0;
    // Maps each result column to its select item. Items a, *, b over 7 columns: stars 1, starWidth
    // 7 - 3 + 1 = 5, so a is column 0, * columns 1 to 5, and b column 6. More than one star, no
    // items, or a count that does not match leaves every column at -1.
    QList<int> itemOf;
    if (stars <= 1 && !shape.items.isEmpty()) {
        const int starWidth = columns - int(shape.items.size()) + stars;
        for (int i = 0; i < shape.items.size(); ++i)
            for (int k = 0; k < (shape.items[i].star ? starWidth : 1); ++k)
                itemOf.append(i);
    }
    if (itemOf.size() != columns)
        itemOf = QList<int>(columns, -1);

    // shape.rowid less its last five characters: the stem to which a column name is appended
    // below.
    const QString qualifier = shape.rowid.isEmpty() ? QString() : shape.rowid.left(shape.rowid.size() - 5);
    int expressions = 0;
    for (int i = 0; i < columns; ++i) {
        FieldInfo f;
        const SelectItem* item = itemOf[i] >= 0 ? &shape.items[itemOf[i]] : nullptr;
        const char* origin = sqlite3_column_origin_name(st.get(), i);
        const QString originName = origin ? QString::fromUtf8(origin) : QString();
        // A name is taken from the alias, then the origin column, then for an expression ExprNNNN
        // counted from 1000 (Expr1000, Expr1001), and else from SQLite's column name.
        if (item && !item->alias.isEmpty())
            f.name = item->alias;
        else if (!originName.isEmpty())
            f.name = originName;
        else if (item && !item->column)
            f.name = QStringLiteral("Expr%1").arg(1000 + expressions++);
        else
            f.name = st.columnName(i);
        // A star column's expression is its origin column, with the stem in front when the query
        // has one.
        if (item && item->star && !originName.isEmpty())
            f.expression = qualifier.isEmpty() ? bracketIdentifier(originName) : qualifier + bracketIdentifier(originName);
        else if (item && !item->star)
            f.expression = item->expression;
        if (item && (item->column || item->star))
            f.column = originName;
        // A type of 0 means the declaration gave none; inferTypes finds it later.
        f.type = fieldTypeFromDeclared(st.columnDecltype(i));
        f.typeKnown = f.type.type != 0;
        m_fields.append(f);
        // The first field of a name wins; the name is lowercased so fieldIndex ignores case.
        if (!m_byName.contains(f.name.toLower()))
            m_byName.insert(f.name.toLower(), i);
    }
}

void RowSource::buildOneTable(const QueryShape& shape, const QString& sql)
{
    Q_UNUSED(sql);
    m_from = shape.from;
    // A link read through a view is read from its table, under the name the query uses.
    if (const QString table = m_db->viewedTable(jetTableName(shape.table)); !table.isEmpty())
        m_from = table + QStringLiteral(" AS ") + shape.rowid.chopped(6);
    // Throws when the columns take all three names; open catches it and keeps the result instead.
    m_key = rowIdName(m_db->handle(), m_from);
    m_rowid = shape.rowid.chopped(5) + m_key;
    m_where = shape.where;
    m_order = shape.order;
    // The row id ends the order, so rows equal on the query's own keys still come in one fixed
    // order.
    m_order.append(m_rowid);
    // The range query puts the id in column 0, so its fields start at column 1, while the by-id
    // query's start at 0.
    m_rowSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(selectList(shape.items), m_from, m_rowid);
    m_rangeSql = QStringLiteral("SELECT %3, %1 FROM %2 WHERE %3 BETWEEN ? AND ? ORDER BY %3").arg(selectList(shape.items), m_from, m_rowid);
    m_reads = statementsOn(m_db->handle());
    nameFields(m_reads.row, shape);
    QString keysSql = QStringLiteral("SELECT %1 FROM %2").arg(m_rowid, m_from);
    if (!m_where.isEmpty())
        keysSql += QStringLiteral(" WHERE ") + m_where;
    keysSql += QStringLiteral(" ORDER BY ") + m_order.join(QStringLiteral(", "));
    // Only without a WHERE or ORDER BY can the ids be the table's whole id range.
    if (shape.where.isEmpty() && shape.order.isEmpty() && readConsecutiveKeys())
        return;
    runQuery(QStringLiteral("Reading the rows"), keysSql,
             [&](sqlite3_stmt* row) { m_keys.append(sqlite3_column_int64(row, 0)); });
}

bool RowSource::readConsecutiveKeys()
{
    // The first and last ids are found at once from the table's tree; the count, which reads
    // its pages without stepping through its rows, says whether any id between is missing.
    const qint64 first = scalar(m_db->handle(), QStringLiteral("SELECT min(%1) FROM %2").arg(m_rowid, m_from)).toLongLong();
    const qint64 last = scalar(m_db->handle(), QStringLiteral("SELECT max(%1) FROM %2").arg(m_rowid, m_from)).toLongLong();
    qint64 rows = 0;
    runQuery(QStringLiteral("Reading the rows"), QStringLiteral("SELECT count(*) FROM %1").arg(m_from),
             [&](sqlite3_stmt* row) { rows = sqlite3_column_int64(row, 0); });
    // Ids from 1 to 10 with a count of 10 have no gap; a count of 9 means one is missing, and the
    // ids are read one by one.
    if (rows != 0 && rows != last - first + 1)
        return false;
    m_keys.setRange(first, rows);
    return true;
}

void RowSource::buildTemporary(const QString& sql)
{
    const QueryShape shape = analyseQuery(dialect::tokenize(sql));
    QStringList columns, names;
    {
        Statement st(m_db->handle(), sql);
        nameFields(st, shape);
        for (int i = 0; i < st.columnCount(); ++i) {
            names.append(QStringLiteral("c%1").arg(i));
            // Text keeps comparing without regard to case when sorted or filtered later.
            columns.append(QStringLiteral("c%1 %2 COLLATE NOCASE").arg(i).arg(st.columnDecltype(i)));
        }
    }
    // The table is dropped by the destructor.
    m_tempTable = m_db->newTempName();
    m_from = QStringLiteral("temp.") + bracketIdentifier(m_tempTable);
    exec(m_db->handle(), QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(bracketIdentifier(m_tempTable), columns.join(QStringLiteral(", "))));
    fillTemporary(sql, int(names.size()));
    m_rowid = QStringLiteral("rowid");
    m_order = QStringList{m_rowid};
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields[i].expression = names[i];
    m_rowSql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(names.join(QStringLiteral(", ")), m_from);
    m_rangeSql = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid BETWEEN ? AND ? ORDER BY rowid").arg(names.join(QStringLiteral(", ")), m_from);
    m_reads = statementsOn(m_db->handle());
    Statement keys(m_db->handle(), QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(m_from));
    while (keys.step())
        m_keys.append(keys.int64(0));
}

void RowSource::inferTypes()
{
    for (FieldInfo& f : m_fields) {
        if (f.typeKnown)
            continue;
        // The storage class of the first non-Null value, filtered as the source is.
        QString sql = QStringLiteral("SELECT typeof(%1) FROM %2 WHERE (%1) IS NOT NULL").arg(f.expression, m_from);
        if (!m_where.isEmpty())
            sql += QStringLiteral(" AND (") + m_where + QLatin1Char(')');
        sql += QStringLiteral(" LIMIT 1");
        // A field with no expression, or with only Nulls, is given the Text storage class.
        const QString storage = f.expression.isEmpty() ? QString() : scalar(m_db->handle(), sql).toString();
        const int type = storage == QLatin1String("integer") ? SQLITE_INTEGER
                         : storage == QLatin1String("real")  ? SQLITE_FLOAT
                         : storage == QLatin1String("blob")  ? SQLITE_BLOB
                                                             : SQLITE_TEXT;
        f.type = fieldTypeFromStorage(type);
        f.typeKnown = true;
    }
}

int RowSource::fieldIndex(const QString& name) const
{
    return m_byName.value(name.toLower(), -1);
}

void RowSource::prepareLookup()
{
    // Rebuilt only when the number of keys has changed since the last build; insertRow appends
    // keys.
    if (m_lookupKeys == m_keys.size())
        return;
    m_lookupKeys = m_keys.size();
    m_indexOfKey.clear();
    m_sortedKeys.clear();
    if (m_keys.empty())
        return;
    // Consecutive keys need only the first: a row's index is its id less that key.
    m_firstKey = m_keys[0];
    if (m_keys.consecutive())
        return;
    const std::vector<qint64>& keys = m_keys.list();
    const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
    m_firstKey = *low;
    // A table of every id in the span, where it is not much larger than the keys: one read
    // a row, where a search misses the cache at each step.
    if (const qint64 span = *high - *low + 1; span <= 4 * qint64(keys.size()) + 4096) {
        // -1 marks an id in the span that is not a key.
        m_indexOfKey.assign(size_t(span), -1);
        for (size_t i = 0; i < keys.size(); ++i)
            m_indexOfKey[size_t(keys[i] - m_firstKey)] = int(i);
        return;
    }
    // Ascending keys are searched in place by baseIndexOf.
    if (m_keys.ascending())
        return;
    m_sortedKeys.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        m_sortedKeys.emplace_back(keys[i], int(i));
    // Pairs of id and base index, sorted by id.
    std::sort(m_sortedKeys.begin(), m_sortedKeys.end());
}

qsizetype RowSource::baseIndexOf(qint64 rowid) const
{
    const qint64 offset = rowid - m_firstKey;
    if (m_keys.consecutive())
        return offset >= 0 && offset < qint64(m_keys.size()) ? qsizetype(offset) : -1;
    if (!m_indexOfKey.empty())
        return offset >= 0 && offset < qint64(m_indexOfKey.size()) ? m_indexOfKey[size_t(offset)] : -1;
    if (m_keys.ascending()) {
        const std::vector<qint64>& keys = m_keys.list();
        const auto it = std::lower_bound(keys.begin(), keys.end(), rowid);
        return it != keys.end() && *it == rowid ? qsizetype(it - keys.begin()) : -1;
    }
    // A pair (rowid, 0) finds the first pair of that id, as base indexes are never below 0.
    const auto it = std::lower_bound(m_sortedKeys.begin(), m_sortedKeys.end(), std::make_pair(rowid, 0));
    return it != m_sortedKeys.end() && it->first == rowid ? it->second : -1;
}

namespace {

// Runs of at least this many rows with consecutive row ids are read with one range query.
constexpr qsizetype kRangeRun = 8;

// Rows of a Jet file that its cache, found damaged and removed, could not give.
VbError unreadableRows(const Database& db)
{
    return VbError(err::JetUnspecified,
                   QStringLiteral("The rows of '%1' cannot be read: its copy in '%2' is damaged, and has been removed. "
                                  "Open it again to read it anew.")
                       .arg(db.path(), QFileInfo(db.enginePath()).absolutePath()));
}

} // namespace

void RowSource::readRows(const std::vector<int>* order, qsizetype first, qsizetype count, std::vector<Cell>& values)
{
    const qsizetype nf = m_fields.size();
    // Row-major: a row's fields are together.
    values.resize(size_t(count * nf));
    for (Cell& cell : values)
        clearCell(cell); // rows gone from a table that is written read as Nulls
    forEachRow(m_reads, order, first, count, [&](qsizetype row, sqlite3_stmt* st, int firstColumn) {
        for (qsizetype c = 0; c < nf; ++c)
            fillCell(values[size_t(row * nf + c)], st, int(firstColumn + c), m_fields[c].type.type);
    });
}

void RowSource::readBlock(const std::vector<int>* order, qsizetype first, qsizetype count, RowBlock& block)
{
    readBlock(m_reads, order, first, count, block);
}

RowStatements RowSource::statementsOn(sqlite3* handle) const
{
    RowStatements statements;
    statements.handle = handle;
    statements.row = Statement(handle, m_rowSql);
    return statements;
}

void RowSource::readBlock(RowStatements& statements, const std::vector<int>* order, qsizetype first, qsizetype count,
                          RowBlock& block) const
{
    std::vector<int> types;
    types.reserve(size_t(m_fields.size()));
    for (const FieldInfo& f : m_fields)
        types.push_back(f.type.type);
    block.reset(types, count);
    for (qsizetype r = 0; r < count; ++r)
        block.m_bookmarks[size_t(r)] = Bookmark(order ? (*order)[size_t(first + r)] : first + r) + 1;
    std::vector<char> filled(size_t(count), 0);
    forEachRow(statements, order, first, count, [&](qsizetype row, sqlite3_stmt* st, int firstColumn) {
        block.fill(row, st, firstColumn);
        filled[size_t(row)] = 1;
    });
    for (qsizetype r = 0; r < count; ++r)
        if (!filled[size_t(r)])
            block.setNull(r); // a row gone from a table that is written reads as Nulls
}

void RowSource::forEachRow(RowStatements& statements, const std::vector<int>* order, qsizetype first, qsizetype count,
                           const std::function<void(qsizetype row, sqlite3_stmt*, int firstColumn)>& take) const
{
    // With an order, the rows are its entries from `first`; without one, base indexes first to
    // first + count - 1.
    auto idAt = [&](qsizetype r) { return m_keys[order ? (*order)[size_t(first + r)] : first + r]; };
    // One transaction for all the block's reads, when none is open already.
    const BatchTransaction transaction(statements.handle);
    qsizetype r = 0;
    qsizetype found = 0;
    try {
        while (r < count) {
            const qint64 id = idAt(r);
            qsizetype run = 1;
            // The run of consecutive ids from r: ids 5, 6, 7, 9 give a run of 3 from 5.
            while (r + run < count && idAt(r + run) == id + run)
                ++run;
            if (run >= kRangeRun) {
                Statement& range = statements.range;
                // The range statement is prepared on first use and kept with the statements.
                if (!range.isValid())
                    range = Statement(statements.handle, m_rangeSql);
                range.bindInt64(1, id);
                range.bindInt64(2, id + run - 1);
                for (; range.step(); ++found)
                    take(r + (range.int64(0) - id), range.get(), 1);
                range.reset();
            } else {
                for (qsizetype k = 0; k < run; ++k) {
                    statements.row.bindInt64(1, id + k);
                    if (statements.row.step()) {
                        take(r + k, statements.row.get(), 0);
                        ++found;
                    }
                    // Reset after each, so the next id can be bound.
                    statements.row.reset();
                }
            }
            r += run;
        }
    } catch (const VbError& e) {
        // Only a damage error on a Jet file becomes unreadableRows; any other error passes as it
        // is.
        if (!isDamageError(e) || !m_db->isJet())
            throw;
        throw unreadableRows(*m_db); // the damaged cache was dropped with the error
    }
    // Nothing writes a Jet file's cache: a row it no longer holds was lost to damage.
    if (found < count && m_db->isJet()) {
        dropCacheFilesOf(statements.handle);
        throw unreadableRows(*m_db);
    }
}

std::unique_ptr<BlockReadAhead> RowSource::readAhead(const std::shared_ptr<const RowSource>& source,
                                                     const std::shared_ptr<const std::vector<int>>& order,
                                                     qsizetype first, qsizetype end, qsizetype blockRows)
{
    // Another connection sees neither a kept result (a temporary table of this one) nor what
    // this one has not committed; a source read in the background is never written.
    if (!source->m_inBackground || !source->m_tempTable.isEmpty() || !sqlite3_get_autocommit(source->m_db->handle()))
        return nullptr;
    return std::make_unique<BlockReadAhead>(source, order, first, end, blockRows);
}

QString RowSource::orderClause(const QList<SortKey>& first) const
{
    QStringList terms;
    for (const SortKey& key : first)
        terms.append(key.expression + (key.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    // The caller's keys come first, then the source's own order, which ends in the row id, so ties
    // keep the base order.
    return QStringLiteral(" ORDER BY ") + (terms + m_order).join(QStringLiteral(", "));
}

RowOrder RowSource::select(const QString& condition, const QList<SortKey>& keys)
{
    QStringList conditions;
    if (!m_where.isEmpty())
        conditions.append(QLatin1Char('(') + m_where + QLatin1Char(')'));
    if (!condition.isEmpty())
        conditions.append(QLatin1Char('(') + condition + QLatin1Char(')'));
    const QString where = conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // Built here before the query, so the query's thread only reads it.
    prepareLookup(); // the query's thread reads it
    RowOrder out;
    // Without a condition every row comes back, so the room is reserved at once.
    if (conditions.isEmpty())
        out.rows.reserve(size_t(rowCount()));
    // A source that is written may hold rows out of its own order (added at the end, or
    // changed), which only SQLite's sort puts back in place; so may a key whose collation is not
    // known here.
    if (!keys.isEmpty() && m_inBackground) {
        if (const auto collations = keyCollations(m_db->handle(), m_from, keys)) {
            QStringList columns{m_rowid};
            for (const SortKey& key : keys)
                columns.append(key.expression);
            // The query reads the row id, then the keys, so sorter.add reads the keys from column
            // 1.
            sortHere(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), m_from) + where, keys,
                     *collations, out);
            return out;
        }
    }
    runQuery(keys.isEmpty() ? QStringLiteral("Filtering the rows") : QStringLiteral("Sorting the rows"),
             QStringLiteral("SELECT %1 FROM %2").arg(m_rowid, m_from) + where + orderClause(keys),
             [&](sqlite3_stmt* row) {
                 // Made on the query's thread: a large table's takes a while.
                 if (out.positions.empty())
                     out.positions.assign(size_t(rowCount()), -1);
                 const qsizetype index = baseIndexOf(sqlite3_column_int64(row, 0));
                 // An id not among the keys gives -1 and is skipped; an id seen again keeps its
                 // first place.
                 if (index >= 0 && out.positions[size_t(index)] < 0) {
                     out.positions[size_t(index)] = int(out.rows.size());
                     out.rows.push_back(int(index));
                 }
             },
             rowCount());
    // Also fills the positions to every row when the query gave none.
    out.positions.resize(size_t(rowCount()), -1); // no rows
    return out;
}

void RowSource::sortHere(const QString& sql, const QList<SortKey>& keys, const std::vector<Collation>& collations,
                         RowOrder& out)
{
    std::vector<RowSorter::Term> terms;
    for (qsizetype k = 0; k < keys.size(); ++k)
        terms.push_back(RowSorter::Term{collations[size_t(k)], keys[k].descending});
    // rowCount bounds the base indexes the sorter takes.
    RowSorter sorter(std::move(terms), rowCount());
    // Rows in the base order tie as the query's own order has them. The query reads one
    // table, whose row ids are each once among the keys.
    runQuery(QStringLiteral("Sorting the rows"), sql,
             [&](sqlite3_stmt* row) {
                 if (const qsizetype index = baseIndexOf(sqlite3_column_int64(row, 0)); index >= 0)
                     sorter.add(int(index), row, 1);
             },
             rowCount(),
             [&](const std::atomic<bool>& stopping) {
                 if (!sorter.sort(out.rows, stopping))
                     return;
                 out.positions.assign(size_t(rowCount()), -1);
                 for (size_t p = 0; p < out.rows.size(); ++p)
                     out.positions[size_t(out.rows[p])] = int(p);
             });
}

void RowSource::runQuery(const QString& what, const QString& sql, const std::function<void(sqlite3_stmt*)>& take,
                         qint64 expectedRows, const BackgroundQuery::Finisher& finish)
{
    // Writes this connection has not committed are not seen from another.
    if (m_inBackground && sqlite3_get_autocommit(m_db->handle()) &&
        runInBackground(*m_db, what, sql, take, expectedRows, finish))
        return;
    Statement st(m_db->handle(), sql);
    while (st.step())
        take(st.get());
    if (finish) {
        // A flag never set, so a finisher run here is never told to stop.
        const std::atomic<bool> goingOn{false};
        finish(goingOn);
    }
}

void RowSource::fillTemporary(const QString& sql, int columns)
{
    // A result read on a connection of its own is kept here, where its table is.
    std::vector<sqlite3_value*> values;
    // Frees every copied value on any way out, a throw included.
    struct Release {
        std::vector<sqlite3_value*>& values;
        ~Release()
        {
            for (sqlite3_value* v : values)
                sqlite3_value_free(v);
        }
    } release{values};
    const bool read = m_inBackground && sqlite3_get_autocommit(m_db->handle()) &&
                      runInBackground(*m_db, QStringLiteral("Reading the rows"), sql, [&](sqlite3_stmt* row) {
                          for (int c = 0; c < columns; ++c) {
                              sqlite3_value* copy = sqlite3_value_dup(sqlite3_column_value(row, c));
                              // sqlite3_value_dup gives null when out of memory.
                              if (!copy)
                                  throw std::bad_alloc();
                              values.push_back(copy);
                          }
                      });
    if (!read) {
        // Read here, one INSERT of the query copies the result within the connection.
        exec(m_db->handle(), QStringLiteral("INSERT INTO %1 %2").arg(m_from, sql));
        return;
    }
    QStringList marks;
    for (int c = 0; c < columns; ++c)
        marks.append(QStringLiteral("?"));
    Statement insert(m_db->handle(), QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(m_from, marks.join(QLatin1Char(','))));
    BatchTransaction batch(m_db->handle());
    // The values are flat, `columns` to a row.
    for (size_t first = 0; first < values.size(); first += size_t(columns)) {
        for (int c = 0; c < columns; ++c)
            sqlite3_bind_value(insert.get(), c + 1, values[first + size_t(c)]);
        insert.step();
        insert.reset();
    }
    // A commit that fails rolls the rows back and throws.
    batch.commit();
}

bool RowSource::rowMatches(qint64 rowid, const QString& condition)
{
    // The condition is in parentheses, so an OR in it cannot escape the AND.
    Statement st(m_db->handle(), QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND (%3)").arg(m_from, m_rowid, condition));
    st.bindInt64(1, rowid);
    return st.step();
}

qint64 RowSource::insertRow(const QList<int>& fields, const QList<QVariant>& values)
{
    // The statement is kept while the same fields are inserted.
    if (!m_insertStatement.isValid() || fields != m_insertFields) {
        QStringList columns, marks;
        for (int f : fields) {
            columns.append(bracketIdentifier(m_fields[f].column));
            marks.append(QStringLiteral("?"));
        }
        const QString sql =
            columns.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tableIdentifier(m_table))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(tableIdentifier(m_table), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        // The old statement is let go before the new one is made.
        m_insertStatement = Statement();
        m_insertStatement = Statement(m_db->handle(), sql);
        m_insertFields = fields;
    }
    Statement& st = m_insertStatement;
    // Reset first: an earlier insert may have failed midway.
    st.reset();
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values[i]);
    st.step();
    st.reset();
    // For a kept result, the new key is the temporary table's rowid, from a second insert there.
    const qint64 rowid = m_tempTable.isEmpty() ? sqlite3_last_insert_rowid(m_db->handle()) : keepInserted(fields, values);
    m_keys.append(rowid);
    return rowid;
}

qint64 RowSource::keepInserted(const QList<int>& fields, const QList<QVariant>& values)
{
    QStringList columns, marks;
    for (int f : fields) {
        // A kept result's field expressions are its temporary columns, c0, c1, ...
        columns.append(m_fields[f].expression);
        marks.append(QStringLiteral("?"));
    }
    Statement st(m_db->handle(), columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_from)
                                                   : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                         .arg(m_from, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values[i]);
    st.step();
    return sqlite3_last_insert_rowid(m_db->handle());
}

void RowSource::updateRow(qint64 rowid, const QList<int>& fields, const QList<QVariant>& values)
{
    if (fields.isEmpty())
        return;
    if (m_key.isEmpty())
        throw VbError(err::JetUnspecified, QStringLiteral("The row cannot be changed: the columns of '%1' take rowid, oid and "
                                                          "_rowid_, each name by which a row is found.").arg(m_table));
    QStringList sets;
    for (int f : fields)
        sets.append(bracketIdentifier(m_fields[f].column) + QStringLiteral(" = ?"));
    // The row is found by m_key unqualified, on the table itself, not by m_rowid with the query's
    // stem.
    Statement st(m_db->handle(), QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(tableIdentifier(m_table), sets.join(QStringLiteral(", ")), m_key));
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values[i]);
    // The row id follows the set values: with two fields it is parameter 3.
    st.bindInt64(int(values.size()) + 1, rowid);
    st.step();
}

} // namespace nelbo::jet
