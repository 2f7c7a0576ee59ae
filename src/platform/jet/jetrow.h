#pragma once
// One row of a table in the bytes a Jet 4 data page holds: the column count, the fixed part,
// the variable values, their offsets (last first) with the end of data, the variable count
// and the null mask (which also holds yes/no values). Long values that do not stay in the row
// go to a sink that stores them on pages of their own.

#include "platform/jet/jettable.h"

#include <QByteArray>
#include <QVariant>
#include <vector>

namespace nelbo::jet {

class LongValueSink {
public:
    virtual ~LongValueSink() = default;
    // Stores a long value of the column `column` outside the row; gives the flags of its
    // header and the data pointer to its first part.
    virtual void storeLongValue(int column, const QByteArray& bytes, quint32* flags, quint32* pointer) = 0;
};

class RowEncoder {
public:
    explicit RowEncoder(const JetTable& table);

    // The row of these values, one per column in column order (a null QVariant is Null).
    // Throws VbError 13 (a value of the wrong kind), 6 (a number out of the type's range),
    // FieldTooSmall (text longer than the column) or RecordTooLarge (a row too large for a page),
    // naming the column.
    const QByteArray& encode(const QVariant* values, LongValueSink& sink);

    // The same row given value by value, for a caller that holds its values as numbers and
    // texts: begin(), then at most one value per column (a column given none is Null), then
    // finish(). Each throws the errors of encode.
    void begin();
    void set(int column, const QVariant& value);
    void setNumber(int column, double number);
    void setText(int column, QStringView text);
    void setText(int column, QLatin1StringView text);
    const QByteArray& finish(LongValueSink& sink);

private:
    char* fixedPlace(const JetColumn& column) { return m_row.data() + 2 + column.fixedOffset; }
    void encodeFixed(const JetColumn& column, const QVariant& value, char* at);
    void encodeVariable(const JetColumn& column, const QVariant& value);
    void encodeText(const JetColumn& column, QStringView text);
    // Where a variable column's bytes go: straight into the row after those before it, or
    // apart until finish(). Empty, ready to be appended to.
    QByteArray& variableBytes(const JetColumn& column);
    // Before a variable column takes a value or Null again: the bytes it has in the row go,
    // as the row's values are kept apart from here on.
    void giveAgain(const JetColumn& column);
    void keepApart();
    void placeLongValues(int rowSize, LongValueSink& sink);
    void putTail(char* at, qsizetype end, int tail);
    // Throws RecordTooLarge when the row is larger than a page holds.
    void refuseOversized() const;

    const JetTable& m_table;
    QByteArray m_row;
    std::vector<QByteArray> m_var;   // each variable column's stored bytes (long values without header)
    std::vector<char> m_present;     // per column: not Null (yes/no: true)
    // While variable values come in column order and the table has no long values, each goes
    // straight into m_row; m_nextSlot is the first variable slot not placed yet.
    bool m_inOrder = false;
    size_t m_nextSlot = 0;
    std::vector<char> m_outside;     // per variable slot: long value stored outside the row
    std::vector<quint32> m_longFlags;
    std::vector<quint32> m_longPointer;
    std::vector<quint16> m_offsets;  // per variable slot: where its value starts in the row
    struct Variable {
        int column;
        bool isLong;
    };
    std::vector<Variable> m_variable; // the columns of variable length, in column order
    std::vector<int> m_long;          // of those, the long values
};

} // namespace nelbo::jet
