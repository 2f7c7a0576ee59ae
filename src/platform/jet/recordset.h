#pragma once
// The static, client-side cursor of the program. A query over one table keeps only its
// keyset (row ids in order); any other result is kept once in a temporary table and keyed
// the same way. Counts, moves, Filter, Sort, Clone and Find work on the keyset; values are
// read a page at a time. Errors are VbError: 3021 (no current record), 3265 (no such field),
// 3001 (bad argument), 3704 (closed).

#include "platform/jet/adotypes.h"
#include "platform/jet/connection.h"
#include "platform/jet/rowblock.h"
#include "platform/win/writeprogress.h"

#include <QString>
#include <QVariant>
#include <cstdio>
#include <memory>
#include <optional>

// The recordset's EOF() clashes with the C library's EOF macro; code that needs that value
// uses std::char_traits<char>::eof(). <cstdio> is included first so that it cannot return.
#undef EOF

namespace nelbo::jet {

class Recordset;
class BlockReadAhead;
using RecordsetPtr = std::shared_ptr<Recordset>;

// A Bookmark (rowblock.h) names one row of a recordset and of its clones.

class Field {
public:
    QString Name() const;
    int Type() const;          // DataTypeEnum
    long DefinedSize() const;  // characters for text, bytes for numbers
    QVariant Value() const;    // a null QVariant for Null; yes/no as bool (stored -1/0, so SQL compares with -1);
                               // whole numbers as int (qlonglong for big ones), dates as QDateTime
    QString text() const;      // Null as ""
    bool isNull() const;
    void setValue(const QVariant& value); // on a table opened for writing: after AddNew, or to change
                                          // the current row; Update writes it (13 for a wrong type)

private:
    friend class Recordset;
    Field(Recordset* owner, int index) : m_owner(owner), m_index(index) {}
    Recordset* m_owner;
    int m_index;
};

class Recordset {
public:
    static RecordsetPtr create();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Runs the program's Jet SQL on the connection. With options adCmdTable the source is a
    // table name, opened for writing (AddNew, Update) unless the lock is adLockReadOnly.
    // adAsyncFetch reads the keyset, and later the sorts and filters, on a connection of their
    // own while the program's thread waits through the query waiter (backgroundquery.h); the
    // keyset is complete when Open returns, so State reads adStateOpen at once and Cancel has
    // nothing left to stop. A user's stop throws 3712. A statement that returns no rows runs
    // and leaves the recordset closed. A failed Open leaves an open recordset as it was.
    void Open(const QString& source, const ConnectionPtr& connection, CursorType cursor = adOpenForwardOnly,
              LockType lock = adLockReadOnly, int options = 0);
    void Close();
    int State() const;
    void Cancel();

    long RecordCount() const;
    bool BOF() const;
    bool EOF() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(long rows);
    long AbsolutePosition() const; // 1-based; negative codes when at BOF (-2) or EOF (-3)
    void setAbsolutePosition(long position);
    Bookmark bookmark() const;
    void setBookmark(Bookmark mark);
    // The bookmark of the row at a position (from 0, in the recordset's order), read without
    // moving; the position must be below RecordCount.
    Bookmark bookmarkAt(qsizetype position) const;

    // Criteria "col = 'v'" (also <, >, <=, >=, <>, like). Searches from the current row
    // (skip rows first) or from `start`; not found leaves EOF (forwards) or BOF (backwards).
    void Find(const QString& criteria, long skipRecords = 0, SearchDirection direction = adSearchForward,
              std::optional<Bookmark> start = std::nullopt);

    int fieldCount() const;
    Field field(int index) const;
    Field field(const QString& name) const; // without regard to case; 3265 when absent
    int fieldIndex(const QString& name) const; // as field(name) finds it; -1 when absent
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    QString text(int index) const;          // Null as ""
    QString text(const QString& name) const;
    // Rows `first` to `first` + `count` - 1 (from 0, in the recordset's order: Filter and Sort
    // apply; fewer at the end) read straight from the database into `block` with their
    // bookmarks, for long scans such as saves; the current row stays where it is.
    void readBlock(qsizetype first, qsizetype count, RowBlock& block) const;
    // The same blocks of `blockRows` rows from `first` on, in turn, read ahead on threads of
    // their own; null when only this recordset's connection can read them.
    std::unique_ptr<BlockReadAhead> readAhead(qsizetype first, qsizetype blockRows) const;

    // ADO filter text ("col = 'v' AND ..."); an empty text clears it.
    QString Filter() const;
    void setFilter(const QString& filter);
    // "F ASC, G DESC"; an empty text restores the order of the query.
    QString Sort() const;
    void setSort(const QString& sort);

    // A recordset over the same rows with its own position; bookmarks are shared.
    RecordsetPtr Clone() const;

    void AddNew();
    void setValue(int index, const QVariant& value);
    void setValue(const QString& name, const QVariant& value);
    void Update();

    // The persisted-recordset XML form (adPersistXML); `progress` may stop it (VbError 18).
    void Save(const QString& path, PersistFormat format = adPersistXML, const WriteProgress& progress = {}) const;

private:
    Recordset();
    friend class Field;
    struct Impl;
    std::shared_ptr<Impl> d;
};

} // namespace nelbo::jet
