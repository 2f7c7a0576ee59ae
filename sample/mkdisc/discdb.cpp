#include "discdb.h"

#include "failure.h"
#include "platform/jet/catalog.h"
#include "platform/win/vberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace nelbo::mkdisc {

namespace {

jet::ColumnDef columnDef(const Column& column)
{
    switch (column.kind) {
    case Kind::Text: return {column.name, jet::adVarWChar, column.size};
    case Kind::Memo: return {column.name, jet::adLongVarWChar, 0};
    case Kind::Short: return {column.name, jet::adSmallInt, 0};
    case Kind::Long: return {column.name, jet::adInteger, 0};
    case Kind::Byte: return {column.name, jet::adUnsignedTinyInt, 0};
    case Kind::Single: return {column.name, jet::adSingle, 0};
    case Kind::Double: return {column.name, jet::adDouble, 0};
    case Kind::YesNo: return {column.name, jet::adBoolean, 0};
    }
    return {column.name, jet::adVarWChar, column.size};
}

QString quoted(const QString& identifier)
{
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

void exec(sqlite3* db, const char* sql, const QString& path)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : "unknown error");
        sqlite3_free(message);
        fail(QStringLiteral("%1: %2").arg(path, text));
    }
}

} // namespace

TableWriter::TableWriter(sqlite3_stmt* statement, QString table, QList<Column> columns, std::shared_ptr<WriterState> state)
    : m_statement(statement), m_state(std::move(state)), m_table(std::move(table)), m_columns(std::move(columns))
{
    m_state->statements.append(statement);
}

TableWriter::TableWriter(TableWriter&& other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr)), m_state(std::move(other.m_state)),
      m_table(std::move(other.m_table)), m_columns(std::move(other.m_columns)), m_rows(other.m_rows)
{
}

TableWriter::~TableWriter()
{
    if (m_statement && m_state && m_state->open) {
        m_state->statements.removeOne(m_statement);
        sqlite3_finalize(m_statement);
    }
}

void TableWriter::add(const QVariantList& row)
{
    if (!m_state || !m_state->open)
        fail(QStringLiteral("table %1: written after its database was closed").arg(m_table));
    if (row.size() != m_columns.size())
        fail(QStringLiteral("table %1: a row of %2 values for %3 columns").arg(m_table).arg(row.size()).arg(m_columns.size()));
    sqlite3_reset(m_statement);
    for (int i = 0; i < row.size(); ++i) {
        const QVariant& value = row.at(i);
        const int index = i + 1;
        if (!value.isValid() || value.isNull()) {
            sqlite3_bind_null(m_statement, index);
            continue;
        }
        switch (value.typeId()) {
        case QMetaType::Bool:
            sqlite3_bind_int(m_statement, index, value.toBool() ? -1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            sqlite3_bind_int64(m_statement, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(m_statement, index, value.toDouble());
            break;
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (sqlite3_step(m_statement) != SQLITE_DONE)
        fail(QStringLiteral("table %1: %2").arg(m_table, QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement)))));
    ++m_rows;
}

DiscDatabase::DiscDatabase(const QString& path) : m_path(path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (QFile::exists(path) && !QFile::remove(path))
        fail(QStringLiteral("cannot replace %1").arg(path));
    try {
        jet::CreateDatabase(path);
        m_connection = jet::Connection::create();
        m_connection->Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(path), jet::adModeReadWrite);
    } catch (const VbError& error) {
        fail(QStringLiteral("%1: %2").arg(path, error.description()));
    }
    exec(m_connection->handle(), "BEGIN", path);
    m_state->open = true;
}

DiscDatabase::~DiscDatabase()
{
    if (m_state->open)
        finish(false);
}

void DiscDatabase::finish(bool commit)
{
    sqlite3* db = m_connection->handle();
    for (sqlite3_stmt* statement : std::as_const(m_state->statements))
        sqlite3_finalize(statement);
    m_state->statements.clear();
    m_state->open = false;
    if (commit)
        exec(db, "COMMIT", m_path);
    else
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    m_connection->Close();
}

TableWriter DiscDatabase::createTable(const QString& name, const QList<Column>& columns)
{
    QList<jet::ColumnDef> defs;
    QStringList names, marks;
    for (const Column& column : columns) {
        defs.append(columnDef(column));
        names.append(quoted(column.name));
        marks.append(QStringLiteral("?"));
    }
    try {
        jet::CreateTable(m_connection, name, defs);
    } catch (const VbError& error) {
        fail(QStringLiteral("%1, table %2: %3").arg(m_path, name, error.description()));
    }
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quoted(name), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                               .toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_connection->handle(), sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        fail(QStringLiteral("%1, table %2: %3").arg(m_path, name, QString::fromUtf8(sqlite3_errmsg(m_connection->handle()))));
    return TableWriter(statement, name, columns, m_state);
}

void DiscDatabase::close()
{
    if (m_state->open)
        finish(true);
}

} // namespace nelbo::mkdisc
