/*
 * Fills and reads blocks of rows for long scans. reset sizes a block for its field types and row
 * count. fill copies one statement row into fixed 16-byte values, putting texts in one byte buffer
 * and other values in a list of QVariants. setNull blanks a row that no statement gave. value and
 * appendText turn a stored value back into a QVariant or UTF-8 text. The table of kinds, by field
 * and storage class, is rebuilt only when the field types change, so each value's kind is found by
 * an index alone. reset must come before fill or setNull for each block.
 */
#include "platform/jet/rowblock.h"

#include "platform/jet/vbtext.h"

#include <algorithm>
#include <sqlite3.h>

namespace nelbo::jet {

void RowBlock::reset(const std::vector<int>& types, qsizetype rows)
{
    // The kinds table is kept while the types stay the same. An empty table forces the first
    // build, even when the types compare equal.
    if (types != m_types || m_kinds.empty()) {
        m_types = types;
        // Six slots a field, indexed by SQLite's storage class; for example field 2 holding a text
        // (class 3) reads slot 2 * 6 + 3 = 15.
        m_kinds.resize(types.size() * StorageClasses);
        for (size_t f = 0; f < types.size(); ++f)
            for (int storage = 0; storage < StorageClasses; ++storage)
                m_kinds[f * StorageClasses + size_t(storage)] = storedKind(storage, types[f]);
    }
    m_fields = int(types.size());
    m_rows = rows;
    m_values.resize(size_t(rows * m_fields)); // each row is filled or made Null
    m_bookmarks.assign(size_t(rows), 0);
    m_text.clear(); // keeps its room for the next rows
    m_others.clear();
}

void RowBlock::fill(qsizetype row, sqlite3_stmt* st, int firstColumn)
{
    // Each value is asked for once; its kind follows from its storage and its field's type.
    // The statement is this thread's alone, so its values are read as they stand.
    for (int f = 0; f < m_fields; ++f) {
        const int column = firstColumn + f;
        sqlite3_value* const stored = sqlite3_column_value(st, column);
        Value v;
        // sqlite3_value_type gives 1 to 5, so the index stays within this field's six slots.
        v.kind = m_kinds[size_t(f) * StorageClasses + size_t(sqlite3_value_type(stored))];
        switch (v.kind) {
        case Cell::Null:
            break;
        case Cell::Text: {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(stored));
            v.size = quint32(sqlite3_value_bytes(stored));
            // The text's start is kept as an offset, not a pointer: a later append may move the
            // buffer, and text() adds the offset to data() when read.
            v.whole = qint64(m_text.size());
            m_text.append(bytes, size_t(v.size));
            break;
        }
        case Cell::YesNo:
            // Any nonzero value, such as 5, becomes -1; zero stays 0.
            v.whole = sqlite3_value_double(stored) != 0 ? -1 : 0;
            break;
        case Cell::Whole:
            v.whole = sqlite3_value_int64(stored);
            break;
        case Cell::Real:
        case Cell::Single:
            v.real = sqlite3_value_double(stored);
            break;
        case Cell::Other:
            v.whole = qint64(m_others.size());
            // The value goes to the list of others by the field's type; its index in that list is
            // what the value keeps.
            m_others.push_back(storedOther(st, column, m_types[size_t(f)]));
            break;
        }
        // Row-major: with 4 fields, field f of row 3 is at 3 * 4 + f.
        m_values[size_t(row * m_fields + f)] = v;
    }
}

void RowBlock::setNull(qsizetype row)
{
    // A default Value is Null, with whole and size 0.
    std::fill_n(m_values.begin() + row * m_fields, m_fields, Value());
}

QVariant RowBlock::value(qsizetype row, int field) const
{
    const Value& v = at(row, field);
    Cell cell;
    cell.kind = v.kind;
    // Only the union member that fill wrote is read: real for Real and Single, whole for the rest.
    if (v.kind == Cell::Real || v.kind == Cell::Single)
        cell.real = v.real;
    else
        cell.whole = v.whole;
    if (v.kind == Cell::Text)
        cell.text = QString::fromUtf8(text(v));
    else if (v.kind == Cell::Other)
        cell.other = other(v);
    return cell.value(type(field));
}

void RowBlock::appendText(qsizetype row, int field, QByteArray& out) const
{
    const Value& v = at(row, field);
    switch (v.kind) {
    case Cell::Null:
        return;
    case Cell::Whole:
        return appendWholeText(v.whole, out);
    case Cell::Real:
        return appendNumberText(v.real, out);
    case Cell::Single:
        // A Single is kept as a double and rounded through float first, so it prints as the single
        // it holds.
        return appendNumberText(double(float(v.real)), out, 7);
    case Cell::YesNo:
        // A YesNo value's whole is 0 or -1.
        out.append(v.whole ? "True" : "False");
        return;
    case Cell::Text:
        out.append(text(v));
        return;
    case Cell::Other:
        out.append(vbText(other(v)).toUtf8());
        return;
    }
}

} // namespace nelbo::jet
