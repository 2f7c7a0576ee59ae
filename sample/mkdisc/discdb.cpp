/*
 * Creates one disc database through the jet data layer and feeds its rows through one prepared
 * insert per table. The constructor opens a connection and begins a transaction, and createTable
 * returns a TableWriter bound to that connection. close commits and closes; if the module-wide Jet
 * switch was on when the database was made, it then converts the staged SQLite file into the file
 * at the final path. Every data-layer error becomes a Failure that names the file or table.
 */
#include "discdb.h"

#include "failure.h"
#include "platform/jet/catalog.h"
#include "platform/jet/sqlitetojet.h"
#include "platform/win/vberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace nelbo::mkdisc {

namespace {

// Only the DiscDatabase constructor reads this, so setJetDatabases must be called before a
// database is made for it to take effect.
bool jetDatabases = false;

// Every Jet file of the disc carries this creation time, so that two runs give the same files.
const QDateTime kDiscCreated(QDate(2004, 6, 1), QTime(12, 0), Qt::UTC);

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
    // Reached only for a kind value outside the enumerators; such a column falls back to text of
    // the given size.
    return {column.name, jet::adVarWChar, column.size};
}

} // namespace

void TableWriter::add(const QVariantList& row)
{
    // A count mismatch stops the tool before anything is bound.
    if (row.size() != m_columns)
        fail(QStringLiteral("table %1: a row of %2 values for %3 columns").arg(m_table).arg(row.size()).arg(m_columns));
    try {
        // The reset lets the statement used for the previous row run again. Parameters are
        // numbered from 1, so value i binds to placeholder i + 1.
        m_statement.reset();
        for (int i = 0; i < row.size(); ++i)
            m_statement.bind(i + 1, row.at(i));
        m_statement.step();
    } catch (const VbError& error) {
        fail(QStringLiteral("table %1: %2").arg(m_table, error.description()));
    }
}

void setJetDatabases(bool jet)
{
    jetDatabases = jet;
}

DiscDatabase::DiscDatabase(const QString& path) : m_path(path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // An old file is removed rather than reused, so each run starts from an empty database.
    if (QFile::exists(path) && !QFile::remove(path))
        fail(QStringLiteral("cannot replace %1").arg(path));
    QString file = path;
    if (jetDatabases) {
        m_staging = std::make_unique<QTemporaryDir>();
        if (!m_staging->isValid())
            fail(QStringLiteral("cannot make a temporary folder for %1").arg(path));
        // With Jet on, the layer writes into a SQLite file in a temporary folder, and nothing is
        // written at m_path until close.
        file = m_staging->filePath(QStringLiteral("staged.sqlite"));
    }
    try {
        jet::CreateDatabase(file);
        m_connection = jet::Connection::create();
        m_connection->Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(file), jet::adModeReadWrite);
        jet::exec(m_connection->handle(), QStringLiteral("BEGIN"));
    } catch (const VbError& error) {
        fail(QStringLiteral("%1: %2").arg(path, error.description()));
    }
    // This is set only once the transaction has begun; close and the destructor act only while it
    // is true.
    m_open = true;
}

DiscDatabase::~DiscDatabase()
{
    if (m_open) {
        sqlite3_exec(m_connection->handle(), "COMMIT", nullptr, nullptr, nullptr);
        m_connection->Close();
    }
}

TableWriter DiscDatabase::createTable(const QString& name, const QList<Column>& columns)
{
    QList<jet::ColumnDef> defs;
    QStringList names, marks;
    for (const Column& column : columns) {
        defs.append(columnDef(column));
        names.append(jet::quoteIdentifier(column.name));
        marks.append(QStringLiteral("?"));
    }
    try {
        jet::CreateTable(m_connection, name, defs);
        jet::Statement insert(m_connection->handle(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                          .arg(jet::quoteIdentifier(name), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        return TableWriter(std::move(insert), name, int(columns.size()));
    } catch (const VbError& error) {
        fail(QStringLiteral("%1, table %2: %3").arg(m_path, name, error.description()));
    }
}

void DiscDatabase::close()
{
    if (!m_open)
        return;
    // Cleared before the commit, so a close that throws is not followed by a second commit in the
    // destructor.
    m_open = false;
    try {
        jet::exec(m_connection->handle(), QStringLiteral("COMMIT"));
        m_connection->Close();
        // The conversion runs only after the commit and close, so it reads the finished staged
        // file.
        if (m_staging)
            jet::writeJetCopy(m_staging->filePath(QStringLiteral("staged.sqlite")), m_path, kDiscCreated);
    } catch (const VbError& error) {
        fail(QStringLiteral("%1: %2").arg(m_path, error.description()));
    }
}

} // namespace nelbo::mkdisc
