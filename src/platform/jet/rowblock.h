#pragma once
// A block of rows read straight from the database for a long scan such as a save: each value
// kept as its field gives it, texts as their stored UTF-8 bytes in one buffer that the next
// block reuses. No QString or QVariant is made for a value unless one is asked for.

#include "platform/jet/cell.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QVariant>

#include <string>
#include <vector>

struct sqlite3_stmt;

namespace nelbo::jet {

using Bookmark = qint64;

class RowBlock {
public:
    // Sixteen bytes: a block of a wide table is read and scanned by the megabyte.
    struct Value {
        union {
            qint64 whole = 0; // Whole, YesNo (0 or -1); Text: where its bytes start; Other: its index
            double real;      // Real, Single
        };
        quint32 size = 0; // Text: its bytes (SQLite keeps fewer than 2^31)
        Cell::Kind kind = Cell::Null;
    };
    static_assert(sizeof(Value) == 16);

    qsizetype rows() const { return m_rows; }
    int fieldCount() const { return m_fields; }
    Bookmark bookmark(qsizetype row) const { return m_bookmarks[size_t(row)]; }
    const Value& at(qsizetype row, int field) const { return m_values[size_t(row * m_fields + field)]; }
    int type(int field) const { return m_types[size_t(field)]; }
    // The UTF-8 bytes of a Text value.
    QByteArrayView text(const Value& v) const { return QByteArrayView(m_text.data() + v.whole, v.size); }
    const QVariant& other(const Value& v) const { return m_others[size_t(v.whole)]; }

    // As Field::Value gives it.
    QVariant value(qsizetype row, int field) const;
    // As Recordset::text gives it, appended in UTF-8.
    void appendText(qsizetype row, int field, QByteArray& out) const;

private:
    friend class RowSource;
    friend class Recordset;
    // Sizes the block for `rows` rows of fields of these types; each row is then filled or
    // made Null.
    void reset(const std::vector<int>& types, qsizetype rows);
    void fill(qsizetype row, sqlite3_stmt* statement, int firstColumn);
    void setNull(qsizetype row);

    // SQLite's storage classes, 1 to 5, by number.
    static constexpr int StorageClasses = 6;

    int m_fields = 0;
    qsizetype m_rows = 0;
    std::vector<int> m_types;
    std::vector<Cell::Kind> m_kinds; // by field and storage class: a value's kind
    std::vector<Value> m_values;
    std::vector<Bookmark> m_bookmarks;
    std::string m_text; // a plain buffer: appending to it costs a copy and no more
    std::vector<QVariant> m_others;
};

} // namespace nelbo::jet
