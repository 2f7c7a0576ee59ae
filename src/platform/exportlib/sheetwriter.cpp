#include "platform/exportlib/sheetwriter.h"

#include "platform/exportlib/oex.h"

#include <QDir>

namespace nelbo::oex {

SheetWriter::SheetWriter(const SheetFormat& format)
    : m_format(format)
{
}

SheetWriter::~SheetWriter()
{
    discard();
}

Failure SheetWriter::open(const QString& path, const std::vector<Variable>& variables)
{
    const int columns = static_cast<int>(variables.size());
    if (columns > m_format.maxColumns)
        return {OEX_ERR_LIMIT, QStringLiteral("%1 holds at most %2 columns; the table has %3.")
                                   .arg(m_format.holder)
                                   .arg(m_format.maxColumns)
                                   .arg(columns)};
    m_variables = variables;
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        const Failure failure{OEX_ERR_OPEN, QStringLiteral("Cannot create the file %1: %2.")
                                                .arg(QDir::toNativeSeparators(path), m_file->errorString())};
        m_file.reset();
        return failure;
    }
    QByteArray names = m_format.head(columns, 1);
    for (int column = 0; column < columns; ++column)
        names += label(column, 0, QString(variables[column].name).replace(QChar(u'\0'), QChar(u' ')));
    m_rows = 1;
    return put(names);
}

Failure SheetWriter::write(const std::vector<Value>& record)
{
    if (m_rows >= m_format.maxRows)
        return {OEX_ERR_LIMIT, QStringLiteral("%1 holds at most %2 rows: the names and %3 records; record %4 does not fit.")
                                   .arg(m_format.holder)
                                   .arg(m_format.maxRows)
                                   .arg(m_format.maxRows - 1)
                                   .arg(m_rows)};
    QByteArray cells;
    for (int column = 0; column < static_cast<int>(record.size()); ++column) {
        const Value& value = record[column];
        if (value.kind == Value::Number)
            cells += m_format.number(column, m_rows, value.number, m_variables[column].decimals);
        else if (value.kind == Value::Text)
            cells += label(column, m_rows, value.text);
    }
    if (const Failure failure = put(cells))
        return failure;
    ++m_rows;
    return {};
}

Failure SheetWriter::close()
{
    const QByteArray head = m_format.head(static_cast<int>(m_variables.size()), m_rows);
    if (const Failure failure = put(m_format.tail()))
        return failure;
    if (!m_file->seek(0) || m_file->write(head) != head.size())
        return writeError();
    if (!m_file->commit())
        return writeError();
    m_file.reset();
    return {};
}

void SheetWriter::discard()
{
    if (m_file)
        m_file->cancelWriting();
    m_file.reset(); // an uncommitted QSaveFile removes its temporary file
}

QByteArray SheetWriter::label(int column, int row, const QString& text) const
{
    return m_format.label(column, row, m_format.encode(text.left(m_format.maxLabel)));
}

Failure SheetWriter::put(const QByteArray& bytes)
{
    if (m_file->write(bytes) != bytes.size())
        return writeError();
    return {};
}

Failure SheetWriter::writeError() const
{
    return {OEX_ERR_WRITE, QStringLiteral("Cannot write the file %1: %2.")
                               .arg(QDir::toNativeSeparators(m_file->fileName()), m_file->errorString())};
}

} // namespace nelbo::oex
