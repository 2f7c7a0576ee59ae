/*
 * Streams a table into a worksheet whose bytes come from a SheetFormat. open writes the head for
 * one row, then the names' row. Each write appends one row of cells, and close appends the tail,
 * writes the head again over the start with the final row count, and commits. m_rows is both the
 * count of rows written and the row number of the next record, so the names take row 0 and record
 * n takes row n.
 */
#include "platform/exportlib/sheetwriter.h"

#include "platform/exportlib/oex.h"

#include <QDir>

namespace nelbo::oex {

namespace {

Failure writeFailure(const VbError& error)
{
    return {OEX_ERR_WRITE, error.description()};
}

} // namespace

SheetWriter::SheetWriter(const SheetFormat& format)
    : m_format(format)
{
}

SheetWriter::~SheetWriter()
{
    // An output left without a successful close is dropped here, so the target stays as it was.
    discard();
}

Failure SheetWriter::open(const QString& path, const std::vector<Variable>& variables)
{
    const int columns = static_cast<int>(variables.size());
    // Checked before the file is made, so a table that is too wide never creates the output.
    if (columns > m_format.maxColumns)
        return {OEX_ERR_LIMIT, QStringLiteral("%1 holds at most %2 columns; the table has %3.")
                                   .arg(m_format.holder)
                                   .arg(m_format.maxColumns)
                                   .arg(columns)};
    m_variables = variables;
    // Forgets the cut texts of an earlier table, so the notice covers only this one.
    m_cut = {};
    try {
        m_file = std::make_unique<TargetFile>(path);
    } catch (const VbError& error) {
        return {OEX_ERR_OPEN, error.description()};
    }
    // Built with one row as a placeholder; close writes it again over these same bytes, so its
    // length must not change with the row count.
    QByteArray names = m_format.head(columns, 1);
    Failure failure;
    for (int column = 0; column < columns; ++column) {
        const std::optional<QByteArray> cell =
            label(column, 0, QString(variables[column].name).replace(QChar(u'\0'), QChar(u' ')), failure);
        if (!cell)
            return failure;
        names += *cell;
    }
    // The names fill row 0, so the first record goes to row 1.
    m_rows = 1;
    return put(names);
}

Failure SheetWriter::write(const std::vector<Value>& record)
{
    // With a maxRows of 8192, rows 0 to 8191 fit: the names and 8191 records, so m_rows 8192 is
    // refused.
    if (m_rows >= m_format.maxRows)
        return {OEX_ERR_LIMIT, QStringLiteral("%1 holds at most %2 rows: the names and %3 records; record %4 does not fit.")
                                   .arg(m_format.holder)
                                   .arg(m_format.maxRows)
                                   .arg(m_format.maxRows - 1)
                                   .arg(m_rows)};
    QByteArray cells;
    Failure failure;
    // A Null value writes no cell, and a record shorter than the variables leaves its last columns
    // empty.
    for (int column = 0; column < static_cast<int>(record.size()); ++column) {
        const Value& value = record[column];
        if (value.kind == Value::Number) {
            cells += m_format.number(column, m_rows, value.number, m_variables[column].decimals);
        } else if (value.kind == Value::Text) {
            // size() counts UTF-16 units, the same units that left() cuts in label, so the cut is
            // counted as it is made.
            const QString text = QString::fromUtf8(value.text.data(), qsizetype(value.text.size()));
            if (text.size() > m_format.maxLabel)
                m_cut.add(m_variables[column].name, m_rows);
            const std::optional<QByteArray> cell = label(column, m_rows, text, failure);
            if (!cell)
                return failure;
            cells += *cell;
        }
    }
    // m_rows grows only after the row is written, so the row number stays with the record that was
    // refused.
    if (const Failure failed = put(cells))
        return failed;
    ++m_rows;
    return {};
}

Failure SheetWriter::close(const CarryOn&)
{
    try {
        // The tail follows the last row, and the head is then rewritten with m_rows, which counts
        // the names' row. All three steps come before the file replaces the target, so an error in
        // any of them drops the output.
        m_file->write(m_format.tail());
        m_file->writeAt(0, m_format.head(static_cast<int>(m_variables.size()), m_rows));
        m_file->commit();
    } catch (const VbError& error) {
        m_file.reset();
        return writeFailure(error);
    }
    m_file.reset();
    return {};
}

void SheetWriter::discard()
{
    m_file.reset(); // an uncommitted file is given up
}

QString SheetWriter::notice() const
{
    return m_cut.notice(m_format.maxLabel, QStringLiteral("characters"), QStringLiteral("a ") + m_format.labelName);
}

std::optional<QByteArray> SheetWriter::label(int column, int row, const QString& text, Failure& failure)
{
    // The text is cut before it is encoded, so characters beyond maxLabel can never cause a
    // refusal.
    const QString shown = text.left(m_format.maxLabel);
    QByteArray bytes;
    if (!m_format.encode(shown, bytes)) {
        // A name is reported by its column number because the name is itself the refused text; a
        // value is reported by its variable and its row, which equals its record number.
        const QString where = row == 0 ? QStringLiteral("the name of variable %1").arg(column)
                                       : QStringLiteral("%1 in record %2").arg(m_variables[column].name).arg(row);
        failure = {OEX_ERR_VALUE, QStringLiteral("%1 holds %2; the text \"%3\" of %4 has others.")
                                      .arg(m_format.holder, m_format.characters, shown.left(40), where)};
        return std::nullopt;
    }
    return m_format.label(column, row, bytes);
}

Failure SheetWriter::put(const QByteArray& bytes)
{
    try {
        m_file->write(bytes);
    } catch (const VbError& error) {
        // A failed write drops the output at once, and the error's text becomes the returned
        // failure.
        m_file.reset();
        return writeFailure(error);
    }
    return {};
}

} // namespace nelbo::oex
