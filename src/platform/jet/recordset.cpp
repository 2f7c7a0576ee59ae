/*
 * Implements Recordset and Field over a RowSource. Impl holds the source, an optional view of base
 * row indexes made by Filter or Sort, a cursor position and a cached page of cells. Moves go
 * through moveTo, which first writes any pending edit; values come through cell(), which rereads
 * the page when the position leaves it. Edits gather in editFields and editValues until Update, a
 * move, AddNew, Save, or a Filter or Sort change calls flushEdit. Writes share one SQLite
 * transaction begun by beginWrites and committed on close or destruction. Bookmarks are base index
 * plus one, so they survive view changes and are shared by clones.
 */
#include "platform/jet/recordset.h"

#include "platform/jet/blockreadahead.h"
#include "platform/jet/criteria.h"
#include "platform/jet/dialect.h"
#include "platform/jet/opening.h"
#include "platform/jet/persistxml.h"
#include "platform/jet/rowsource.h"
#include "platform/jet/tablenames.h"
#include "platform/jet/vbtext.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QScopeGuard>
#include <sqlite3.h>
#include <vector>

namespace nelbo::jet {

namespace {

// Rows read at a time: a page around a jump, more when reading straight on.
constexpr qsizetype kPageRows = 64;
// Used when the asked-for row is the one just past the cached page, the case of reading straight
// on.
constexpr qsizetype kReadOnRows = 512;

[[noreturn]] void noCurrentRecord()
{
    throw VbError(jeterr::NoCurrentRecord,
                  QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested "
                                 "operation requires a current record."));
}

[[noreturn]] void badArgument()
{
    throw VbError(jeterr::BadArgument, QStringLiteral("Arguments are of the wrong type, are out of acceptable range, "
                                                       "or are in conflict with one another."));
}

} // namespace

// Held by shared_ptr so that Open, setFilter and setSort can keep it alive across a wait that
// destroys the Recordset.
struct Recordset::Impl {
    std::shared_ptr<RowSource> source;
    ConnectionPtr connection;
    // The rows in view, as base indexes; null while neither Filter nor Sort is set.
    std::shared_ptr<const std::vector<int>> view;
    std::shared_ptr<std::vector<int>> inverse; // base index -> view position (-1 when filtered out)
    // Positions count in view order, not base order; baseAt turns one into the other.
    qsizetype pos = -1;                         // -1 BOF, count() EOF
    QString filter, sort;
    bool writable = false;
    // A page of values around the current row.
    qsizetype pageStart = -1;
    qsizetype pageRows = 0;
    // Row-major: fields().size() cells per row, starting at row pageStart.
    std::vector<Cell> page;
    // Editing: AddNew or a change to the current row, written by Update.
    enum { None, Adding, Editing } edit = None;
    // Kept parallel with editValues; setField replaces a field's value, so each field appears at
    // most once.
    QList<int> editFields;
    QList<QVariant> editValues;
    // The writes of a table opened for writing go into one transaction, committed when the
    // recordset closes: a commit per row would wait for the disk once a row.
    sqlite3* writeBatch = nullptr;

    // A destructor must not throw, so a failed commit is swallowed here.
    ~Impl()
    {
        try {
            commitWrites();
        } catch (const VbError&) {
            // A recordset dropped without Close, as the error that ended its writer unwinds: that
            // error is told; the writes this commit loses go with it, as a failed Update's do.
        }
    }

    // Released whether or not the writes could be committed: a failed commit is rolled back, and
    // says why.
    void close()
    {
        edit = None;
        // The guard runs release even when commitWrites throws, so the recordset ends closed
        // either way.
        const auto released = qScopeGuard([this] { release(); });
        commitWrites();
    }

    void release()
    {
        editFields.clear();
        editValues.clear();
        source.reset();
        connection.reset();
        view.reset();
        inverse.reset();
        page.clear();
        pageStart = -1;
        filter.clear();
        sort.clear();
        pos = -1;
    }

    void beginWrites()
    {
        sqlite3* db = source->database()->handle();
        // A transaction is opened only when none is held here and the connection is in autocommit
        // mode. If BEGIN fails or another transaction is open, writeBatch stays null and
        // commitWrites leaves the connection alone.
        if (!writeBatch && sqlite3_get_autocommit(db) && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK)
            writeBatch = db;
    }

    void commitWrites()
    {
        if (!writeBatch)
            return;
        sqlite3* db = writeBatch;
        // Cleared before COMMIT so that a failure is not tried a second time by close or the
        // destructor.
        writeBatch = nullptr;
        // What a commit writes lies beside the database: the failure names it, so that a folder
        // that refuses it is known as such.
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            const QString message = sqliteMessage(db);
            // The message is read before ROLLBACK so the error reports the commit's failure, and
            // the rollback returns the connection to autocommit.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw VbError(err::JetUnspecified,
                          writeFailureText(db, QStringLiteral("The changes to"), QStringLiteral(" could not be saved: ") + message));
        }
    }

    // The view's size while a Filter or Sort is set, otherwise every row of the source.
    qsizetype count() const { return view ? qsizetype(view->size()) : source->rowCount(); }
    // Callers keep p in range 0 to count()-1.
    qsizetype baseAt(qsizetype p) const { return view ? (*view)[size_t(p)] : p; }
    bool onRow() const { return source && pos >= 0 && pos < count(); }

    void requireOpen() const
    {
        if (!source)
            throwClosed();
    }

    void moveTo(qsizetype p)
    {
        flushEdit();
        // Clamps to the ends: with 5 rows, 9 becomes 5 (EOF) and -3 becomes -1 (BOF).
        pos = p < 0 ? -1 : (p >= count() ? count() : p);
    }

    // The pending value of a field being edited, if there is one.
    const QVariant* edited(int field) const
    {
        // While adding, unset fields read as null because the new row has no stored values; while
        // editing, unset fields return nullptr so the stored row is read.
        if (edit == None)
            return nullptr;
        const qsizetype k = editFields.indexOf(field);
        if (k >= 0)
            return &editValues[k];
        // A static null so that a pointer to it can be returned.
        static const QVariant null;
        return edit == Adding ? &null : nullptr;
    }

    const Cell& cell(int field)
    {
        requireOpen();
        if (!onRow())
            noCurrentRecord();
        if (pageStart < 0 || pos < pageStart || pos >= pageStart + pageRows) {
            qsizetype start = pos;
            qsizetype rows = kPageRows;
            // With a page of rows 0–63 and pos 64, the next 512 rows are read from 64. With a page
            // starting at 64 and pos 63, the read starts at max(0, 63-64+1) = 0 and covers rows
            // 0–63.
            if (pageStart >= 0 && pos == pageStart + pageRows)
                rows = kReadOnRows;
            else if (pageStart >= 0 && pos == pageStart - 1)
                start = qMax<qsizetype>(0, pos - kPageRows + 1); // reading backwards
            pageStart = -1; // a page that fails to read is read again when next asked for
            // Clipped at the end: with 100 rows and start 90, 10 rows are read.
            pageRows = qMin(rows, count() - start);
            source->readRows(view.get(), start, pageRows, page);
            pageStart = start;
        }
        return page[size_t((pos - pageStart) * source->fields().size() + field)];
    }

    QVariant value(int field)
    {
        requireOpen();
        // The type is looked up first so that a pending value is converted by fieldValue the same
        // way a stored one is.
        const int type = source->fields()[field].type.type;
        if (const QVariant* v = edited(field))
            return fieldValue(type, *v);
        return cell(field).value(type);
    }

    QString text(int field)
    {
        requireOpen();
        if (const QVariant* v = edited(field))
            return vbText(fieldValue(source->fields()[field].type.type, *v));
        return cell(field).asText();
    }

    int fieldIndex(const QString& name) const
    {
        requireOpen();
        const int i = source->fieldIndex(name);
        if (i < 0)
            throwItemNotFound(name);
        return i;
    }

    void checkIndex(int index) const
    {
        requireOpen();
        if (index < 0 || index >= source->fields().size())
            throwItemNotFound(QString::number(index));
    }

    // The vectors are moved out of order, and a null order clears the view. The page is dropped
    // because positions change meaning, and the cursor goes to the first row, or to BOF when there
    // are no rows.
    void setView(RowOrder* order)
    {
        view = order ? std::make_shared<const std::vector<int>>(std::move(order->rows)) : nullptr;
        inverse = order ? std::make_shared<std::vector<int>>(std::move(order->positions)) : nullptr;
        pageStart = -1;
        pos = count() > 0 ? 0 : -1;
    }

    void refreshView()
    {
        // With both texts empty, the recordset returns to the query's own row order.
        if (filter.isEmpty() && sort.isEmpty())
            return setView(nullptr);
        const QString condition = filter.isEmpty() ? QString() : criteriaSql(filter, source->fields());
        const QList<SortKey> order = sort.isEmpty() ? QList<SortKey>() : sortKeys(sort, source->fields());
        // Held: a query in the background lets other events run, which may close the recordset.
        const std::shared_ptr<RowSource> rowsOf = source;
        RowOrder rows = rowsOf->select(condition, order);
        // If the recordset was closed during the wait, it throws instead of installing a view over
        // a closed source.
        if (source != rowsOf)
            throwClosed();
        setView(&rows);
    }

    // Without a view, the base index is the position. With a view, the inverse is built on demand
    // after AddNew has reset it, with -1 for rows filtered out: view {4,1} gives inverse[4]=0 and
    // inverse[1]=1.
    qsizetype positionOfBase(qsizetype base)
    {
        if (!view)
            return base < count() ? base : -1;
        if (!inverse) {
            inverse = std::make_shared<std::vector<int>>(size_t(source->rowCount()), -1);
            for (size_t p = 0; p < view->size(); ++p)
                (*inverse)[size_t((*view)[p])] = int(p);
        }
        return base >= 0 && base < qsizetype(inverse->size()) ? (*inverse)[size_t(base)] : -1;
    }

    void flushEdit()
    {
        if (edit == None)
            return;
        // The transaction begins before the insert or update so that the write joins the batch.
        beginWrites();
        if (edit == Adding) {
            const qint64 rowid = source->insertRow(editFields, editValues);
            Q_UNUSED(rowid);
            // The new row takes the last base index. The view is copied before the append, so
            // clones sharing the old vector keep it, and the row is placed at the end of the view
            // whatever the Filter or Sort.
            const int base = int(source->rowCount() - 1);
            if (view) {
                auto rows = std::make_shared<std::vector<int>>(*view);
                rows->push_back(base);
                view = rows;
                inverse.reset();
            }
            // The cursor lands on the added row.
            pos = count() - 1;
        } else {
            // The row to change is found by the rowid of the current base row.
            source->updateRow(source->rowidAt(baseAt(pos)), editFields, editValues);
        }
        edit = None;
        editFields.clear();
        editValues.clear();
        // Dropping the page makes the next read see the written values.
        pageStart = -1;
    }

    void setField(int index, const QVariant& value)
    {
        checkIndex(index);
        if (!writable)
            throwNotUpdatable();
        // After AddNew the edit is already Adding, so no current row is needed; otherwise the
        // first change to the current row starts an edit.
        if (edit == None) {
            if (!onRow())
                noCurrentRecord();
            edit = Editing;
        }
        const QVariant stored = storedValue(source->fields()[index].type.type, value);
        const qsizetype k = editFields.indexOf(index);
        if (k >= 0) {
            editValues[k] = stored;
        } else {
            editFields.append(index);
            editValues.append(stored);
        }
    }
};

QString Field::Name() const
{
    // Every Field accessor goes back through its owner's Impl and checks its index each time, so a
    // Field of a closed recordset throws rather than reading stale data.
    m_owner->d->checkIndex(m_index);
    return m_owner->d->source->fields()[m_index].name;
}

int Field::Type() const
{
    m_owner->d->checkIndex(m_index);
    return m_owner->d->source->fields()[m_index].type.type;
}

long Field::DefinedSize() const
{
    m_owner->d->checkIndex(m_index);
    return m_owner->d->source->fields()[m_index].type.definedSize;
}

QVariant Field::Value() const
{
    return m_owner->value(m_index);
}

QString Field::text() const
{
    return m_owner->text(m_index);
}

bool Field::isNull() const
{
    // An invalid QVariant and a null one both count as Null.
    const QVariant v = Value();
    return !v.isValid() || v.isNull();
}

void Field::setValue(const QVariant& value)
{
    m_owner->setValue(m_index, value);
}

Recordset::Recordset() : d(std::make_shared<Impl>()) {}
Recordset::~Recordset() = default;

RecordsetPtr Recordset::create()
{
    return RecordsetPtr(new Recordset());
}

void Recordset::Open(const QString& source, const ConnectionPtr& connection, CursorType, LockType lock, int options)
{
    if (connection && connection->State() != adStateOpen && !OpenFailureOf(*connection).isEmpty())
        connection->database(); // says why the database could not be opened
    if (!connection || connection->State() != adStateOpen)
        throw VbError(jeterr::ObjectClosed, QStringLiteral("The connection cannot be used to perform this operation. "
                                                           "It is either closed or invalid in this context."));
    DatabasePtr db = connection->database();
    // adCmdTable opens the source as a table name; any other source is translated from the
    // program's SQL.
    const bool asTable = (options & adCmdTable) != 0;
    QString table;
    QString sql;
    if (asTable) {
        table = source.trimmed();
        // The brackets are stripped so that tableReference receives the bare name to quote.
        if (table.startsWith(QLatin1Char('[')) && table.endsWith(QLatin1Char(']')))
            table = table.mid(1, table.size() - 2);
        sql = QStringLiteral("SELECT * FROM ") + tableReference(table);
    } else {
        sql = dialect::translate(source);
    }
    // Only a table opened without adLockReadOnly on a database that is not read-only is writable.
    const bool writable = asTable && lock != adLockReadOnly && !db->isReadOnly();
    const std::shared_ptr<Impl> self = d; // outlives this object if a wait closes it
    // The rows are had before the rows shown so far go: a failed or stopped open leaves them.
    const bool async = (options & adAsyncFetch) != 0 && !writable;
    std::shared_ptr<RowSource> rows;
    try {
        rows = RowSource::open(db, sql, async);
    } catch (const VbError& e) {
        // A damaged cache of a Jet file: read the file again, and the rows from the new cache.
        if (!ReopenDamagedCache(*connection, e))
            throw;
        // The reopen replaces the database, so the handle is fetched again before the retry.
        db = connection->database();
        rows = RowSource::open(db, sql, async);
    }
    self->close();
    if (!rows)
        return; // a statement without rows leaves the recordset closed
    if (asTable)
        rows->setTable(table);
    self->source = rows;
    self->connection = connection;
    self->writable = writable;
    // The cursor starts on the first row, or at BOF when there are none.
    self->pos = self->count() > 0 ? 0 : -1;
}

void Recordset::Close()
{
    d->close();
}

int Recordset::State() const
{
    return d->source ? adStateOpen : adStateClosed;
}

void Recordset::Cancel()
{
    // Rows are fetched before Open returns, so there is no fetch left to stop.
}

long Recordset::RecordCount() const
{
    d->requireOpen();
    return long(d->count());
}

bool Recordset::BOF() const
{
    d->requireOpen();
    // An empty recordset is at both BOF and EOF whatever pos holds.
    return d->pos < 0 || d->count() == 0;
}

bool Recordset::EOF() const
{
    d->requireOpen();
    return d->pos >= d->count() || d->count() == 0;
}

void Recordset::MoveFirst()
{
    d->requireOpen();
    d->moveTo(d->count() > 0 ? 0 : -1);
}

void Recordset::MoveLast()
{
    d->requireOpen();
    // On an empty recordset count()-1 is -1, which leaves it at BOF.
    d->moveTo(d->count() - 1);
}

void Recordset::MoveNext()
{
    d->requireOpen();
    // While adding, a move from EOF is allowed, because moveTo first writes the new row.
    if (d->pos >= d->count() && d->edit != Impl::Adding)
        noCurrentRecord();
    d->moveTo(d->pos + 1);
}

void Recordset::MovePrevious()
{
    d->requireOpen();
    if (d->pos < 0)
        noCurrentRecord();
    d->moveTo(d->pos - 1);
}

void Recordset::Move(long rows)
{
    d->requireOpen();
    // Move(0) with no current row throws unless an edit is pending, in which case it only writes
    // that edit.
    if (rows == 0 && d->edit == Impl::None && !d->onRow())
        noCurrentRecord();
    // Going further past an end throws, while overshooting is clamped: from pos 2 with 5 rows,
    // Move(10) lands on EOF.
    if ((rows > 0 && d->pos >= d->count()) || (rows < 0 && d->pos < 0))
        noCurrentRecord();
    d->moveTo(d->pos + rows);
}

long Recordset::AbsolutePosition() const
{
    d->requireOpen();
    // The empty case is checked first, so an empty recordset reports -1 rather than -2 or -3.
    if (d->count() == 0)
        return -1; // position unknown
    if (d->pos < 0)
        return -2;
    if (d->pos >= d->count())
        return -3;
    return long(d->pos + 1);
}

void Recordset::setAbsolutePosition(long position)
{
    d->requireOpen();
    if (position < 1 || position > d->count())
        badArgument();
    d->moveTo(position - 1);
}

void Recordset::readBlock(qsizetype first, qsizetype count, RowBlock& block) const
{
    d->requireOpen();
    if (first < 0 || count < 0)
        badArgument();
    // The count is clipped to the rows left and is never negative: a first beyond the end reads 0
    // rows.
    count = qMax<qsizetype>(0, qMin(count, d->count() - first));
    d->source->readBlock(d->view.get(), first, count, block);
}

std::unique_ptr<BlockReadAhead> Recordset::readAhead(qsizetype first, qsizetype blockRows) const
{
    d->requireOpen();
    if (first < 0 || blockRows < 1)
        badArgument();
    return RowSource::readAhead(d->source, d->view, first, d->count(), blockRows);
}

Bookmark Recordset::bookmark() const
{
    d->requireOpen();
    if (!d->onRow())
        noCurrentRecord();
    // Adding one keeps 0 from naming a row, and a base index survives Filter, Sort and clones that
    // share the source.
    return Bookmark(d->baseAt(d->pos) + 1);
}

Bookmark Recordset::bookmarkAt(qsizetype position) const
{
    d->requireOpen();
    if (position < 0 || position >= d->count())
        badArgument();
    return Bookmark(d->baseAt(position) + 1);
}

void Recordset::setBookmark(Bookmark mark)
{
    d->requireOpen();
    const qsizetype p = d->positionOfBase(qsizetype(mark - 1));
    // A mark below 1, a row filtered out of the view, or a row beyond the source all give -1 here
    // and throw.
    if (mark < 1 || p < 0)
        badArgument();
    d->moveTo(p);
}

void Recordset::Find(const QString& criteria, long skipRecords, SearchDirection direction, std::optional<Bookmark> start)
{
    d->requireOpen();
    const QString condition = criteriaSql(criteria, d->source->fields());
    qsizetype p = d->pos;
    if (start) {
        p = d->positionOfBase(qsizetype(*start - 1));
        if (p < 0)
            badArgument();
    }
    // skipRecords is applied in the search direction from the start bookmark, or from the current
    // row when no bookmark is given.
    p += direction == adSearchBackward ? -skipRecords : skipRecords;
    const qsizetype n = d->count();
    if (direction == adSearchBackward) {
        // The backward scan starts no later than the last row, so a search from EOF begins there;
        // each row is tested by its rowid.
        for (qsizetype i = qMin(p, n - 1); i >= 0; --i)
            if (d->source->rowMatches(d->source->rowidAt(d->baseAt(i)), condition))
                return d->moveTo(i);
        d->moveTo(-1);
    } else {
        for (qsizetype i = qMax<qsizetype>(p, 0); i < n; ++i)
            if (d->source->rowMatches(d->source->rowidAt(d->baseAt(i)), condition))
                return d->moveTo(i);
        d->moveTo(n);
    }
}

int Recordset::fieldCount() const
{
    d->requireOpen();
    return int(d->source->fields().size());
}

Field Recordset::field(int index) const
{
    d->checkIndex(index);
    // Field keeps a non-const owner because setValue writes through it.
    return Field(const_cast<Recordset*>(this), index);
}

Field Recordset::field(const QString& name) const
{
    return Field(const_cast<Recordset*>(this), d->fieldIndex(name));
}

int Recordset::fieldIndex(const QString& name) const
{
    d->requireOpen();
    // Unlike field(name), this returns -1 for an unknown name instead of throwing.
    return d->source->fieldIndex(name);
}

QVariant Recordset::value(int index) const
{
    d->checkIndex(index);
    return d->value(index);
}

QVariant Recordset::value(const QString& name) const
{
    return d->value(d->fieldIndex(name));
}

QString Recordset::text(int index) const
{
    d->checkIndex(index);
    return d->text(index);
}

QString Recordset::text(const QString& name) const
{
    return d->text(d->fieldIndex(name));
}

QString Recordset::Filter() const
{
    return d->filter;
}

void Recordset::setFilter(const QString& filter)
{
    const std::shared_ptr<Impl> self = d; // outlives this object if a wait closes it
    self->requireOpen();
    // A pending edit is written under the old view, and the previous filter comes back if
    // refreshView throws, so Filter() always matches the view still in place.
    self->flushEdit();
    const QString previous = self->filter;
    self->filter = filter.trimmed();
    try {
        self->refreshView();
    } catch (...) {
        self->filter = previous;
        throw;
    }
}

QString Recordset::Sort() const
{
    return d->sort;
}

void Recordset::setSort(const QString& sort)
{
    const std::shared_ptr<Impl> self = d; // outlives this object if a wait closes it
    self->requireOpen();
    // As in setFilter: the edit is written first, and the previous sort is restored on failure.
    self->flushEdit();
    const QString previous = self->sort;
    self->sort = sort.trimmed();
    try {
        self->refreshView();
    } catch (...) {
        self->sort = previous;
        throw;
    }
}

RecordsetPtr Recordset::Clone() const
{
    d->requireOpen();
    RecordsetPtr copy = create();
    Impl& c = *copy->d;
    // The clone shares the source and the view vectors but starts with its own position at the
    // first row; the page, pending edits and write batch are not copied.
    c.source = d->source;
    c.connection = d->connection;
    c.view = d->view;
    c.inverse = d->inverse;
    c.filter = d->filter;
    c.sort = d->sort;
    c.writable = d->writable;
    c.pos = c.count() > 0 ? 0 : -1;
    return copy;
}

void Recordset::AddNew()
{
    d->requireOpen();
    if (!d->writable)
        throwNotUpdatable();
    // An earlier pending edit is written before the new row begins.
    d->flushEdit();
    d->edit = Impl::Adding;
}

void Recordset::setValue(int index, const QVariant& value)
{
    d->setField(index, value);
}

void Recordset::setValue(const QString& name, const QVariant& value)
{
    d->setField(d->fieldIndex(name), value);
}

void Recordset::Update()
{
    d->requireOpen();
    d->flushEdit();
}

void Recordset::Save(const QString& path, PersistFormat format, const WriteProgress& progress) const
{
    d->requireOpen();
    if (format != adPersistXML)
        badArgument();
    // A pending edit is written first so that the file includes it.
    d->flushEdit();
    QList<PersistField> fields;
    for (const FieldInfo& f : d->source->fields())
        fields.append(PersistField{f.name, f.type.type, f.type.definedSize});
    const qsizetype n = d->count();
    std::unique_ptr<BlockReadAhead> ahead;
    // Read-ahead starts with the first block, whose count sets the block size. Each block comes
    // from the read-ahead when it has that block, and otherwise is read directly, including when
    // readAhead returned null.
    savePersistedXml(path, fields, n, [&](qsizetype first, qsizetype count, RowBlock& block) {
        if (first == 0)
            ahead = RowSource::readAhead(d->source, d->view, 0, n, count);
        if (!ahead || !ahead->take(first, block))
            d->source->readBlock(d->view.get(), first, count, block);
    }, progress);
}

} // namespace nelbo::jet
