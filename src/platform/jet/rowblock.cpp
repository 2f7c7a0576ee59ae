#include "platform/jet/rowblock.h"

#include "platform/jet/vbtext.h"

#include <sqlite3.h>

namespace nelbo::jet {

void RowBlock::reset(const std::vector<int>& types, qsizetype rows)
{
    m_types = types;
    m_fields = int(types.size());
    m_rows = rows;
    m_values.assign(size_t(rows * m_fields), Value());
    m_bookmarks.assign(size_t(rows), 0);
    m_text.clear(); // keeps its room for the next rows
    m_others.clear();
}

void RowBlock::fill(qsizetype row, sqlite3_stmt* st, int firstColumn)
{
    for (int f = 0; f < m_fields; ++f) {
        const int column = firstColumn + f;
        const int type = m_types[size_t(f)];
        Value& v = m_values[size_t(row * m_fields + f)];
        v.kind = storedKind(sqlite3_column_type(st, column), type);
        switch (v.kind) {
        case Cell::Null:
            break;
        case Cell::Text: {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
            v.size = sqlite3_column_bytes(st, column);
            v.whole = qint64(m_text.size());
            m_text.append(bytes, size_t(v.size));
            break;
        }
        case Cell::YesNo:
            v.whole = sqlite3_column_double(st, column) != 0 ? -1 : 0;
            break;
        case Cell::Whole:
            v.whole = sqlite3_column_int64(st, column);
            break;
        case Cell::Real:
        case Cell::Single:
            v.real = sqlite3_column_double(st, column);
            break;
        case Cell::Other:
            v.whole = qint64(m_others.size());
            m_others.push_back(storedOther(st, column, type));
            break;
        }
    }
}

QVariant RowBlock::value(qsizetype row, int field) const
{
    const Value& v = at(row, field);
    Cell cell;
    cell.kind = v.kind;
    cell.whole = v.whole;
    cell.real = v.real;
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
        return appendNumberText(double(float(v.real)), out, 7);
    case Cell::YesNo:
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
