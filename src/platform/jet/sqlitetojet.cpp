/*
 * Copies a SQLite database that the layer wrote into a Jet file through JetWriter. The source
 * connection is opened through openSqliteHandle and its user tables are listed. For each table,
 * the declared column types become Jet columns and the rows are streamed into the writer in stored
 * order. Progress is measured against the sum of each table's largest row id, and a false answer
 * from the ticker throws UserInterrupt. The links recorded in the layer's links table are added
 * after all tables, and commit is the last step, so any throw before it leaves the writer
 * uncommitted.
 */
#include "platform/jet/sqlitetojet.h"

#include "platform/jet/adotypes.h"
#include "platform/jet/columntypes.h"
#include "platform/jet/database.h"
#include "platform/jet/jetwriter.h"
#include "platform/jet/links.h"
#include "platform/jet/sqlite.h"
#include "platform/jet/tablenames.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QRegularExpression>
#include <vector>

namespace nelbo::jet {

ColumnDef jetColumnOf(const QString& name, const QString& declared)
{
    const FieldType type = fieldTypeFromDeclared(declared);
    // A column without a declared type may hold anything: long text holds it all.
    ColumnDef def{name, type.type == 0 ? int(adLongVarWChar) : type.type, type.definedSize};
    // The precision and scale come from the first "(p,s)" in the declared text. For example,
    // "DECIMAL(10, 2)" gives precision 10 and scale 2, while "DECIMAL(10)" or a bare "NUMERIC"
    // leaves both at ColumnDef's own values.
    if (def.type == adNumeric || def.type == adDecimal) {
        static const QRegularExpression shape(QStringLiteral("\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*\\)"));
        const QRegularExpressionMatch m = shape.match(declared);
        if (m.hasMatch()) {
            def.precision = m.captured(1).toInt();
            def.scale = m.captured(2).toInt();
        }
    }
    return def;
}

namespace {

// The destructor closes the source connection on every way out of writeJetCopy, including a throw
// from the table loop or from the ticker.
struct Handle {
    sqlite3* db;
    ~Handle() { sqlite3_close_v2(db); }
};

} // namespace

void writeJetCopy(const QString& sqlitePath, const QString& jetPath, const QDateTime& created,
                  const WriteProgress& progress)
{
    const Handle source{openSqliteHandle(sqlitePath, true)};
    const QStringList tables = userTables(source.db);
    qint64 total = 0;
    // For the progress only: the largest row id is had at once, where a count reads every row.
    for (const QString& table : tables)
        total += scalar(source.db, QStringLiteral("SELECT max(rowid) FROM %1").arg(tableIdentifier(table))).toLongLong();
    // An empty table's max(rowid) is NULL, which toLongLong turns into 0. The total is only an
    // estimate, because deleted rows leave gaps below the largest id.
    ProgressTicker ticker(progress, total);
    const auto stopped = [] { return VbError(err::UserInterrupt, QStringLiteral("The save was stopped.")); };
    qint64 written = 0;
    JetWriter writer(jetPath);
    if (created.isValid())
        writer.setCreated(created);

    for (const QString& table : tables) {
        QList<ColumnDef> columns;
        // table_info yields one row per column in declared order, with the name in column 1 and
        // the declared type in column 2. That order matches SELECT *, so values[i] lines up with
        // columns[i].
        Statement info(source.db, QStringLiteral("PRAGMA table_info(%1)").arg(tableIdentifier(table)));
        while (info.step())
            columns.append(jetColumnOf(info.text(1), info.text(2)));
        const int number = writer.addTable(table, columns);
        Statement rows(source.db, QStringLiteral("SELECT * FROM %1").arg(tableIdentifier(table)));
        std::vector<QVariant> values(size_t(columns.size()));
        while (rows.step()) {
            for (int i = 0; i < columns.size(); ++i)
                values[size_t(i)] = rows.value(i);
            writer.addRow(number, values.data());
            // The count runs on across tables, so the ticker compares rows written so far with the
            // total of all tables.
            if (!ticker.step(++written))
                throw stopped();
        }
    }

    const QVariant hasLinks = scalar(source.db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = %1")
                                                    .arg(quoteText(QString::fromLatin1(kLinksTable))));
    // scalar returns an invalid QVariant when the catalogue has no row for the links table, so a
    // source without that table adds no links.
    if (hasLinks.isValid()) {
        Statement links(source.db, QStringLiteral("SELECT name, source, source_table FROM %1").arg(QLatin1String(kLinksTable)));
        while (links.step())
            writer.addLink(Link{links.text(0), links.text(1), links.text(2)});
    }
    // A stop answered at the final report still throws before commit.
    if (!ticker.finish())
        throw stopped();
    writer.commit();
}

} // namespace nelbo::jet
