#pragma once
// Files of the sample disc that are whole but do not hold what the program reads: a table
// gone, a column gone, or a column re-declared as a number; or changed otherwise. The copy is
// made from the disc's SQLite file and written in the disc's own form (a Jet file on the Jet
// disc).

#include "filebytes.h"
#include "testsupport.h"

#include "platform/jet/database.h"
#include "platform/jet/sqlite.h"
#include "platform/jet/sqlitetojet.h"

#include <QFile>
#include <QFileInfo>

namespace nelbo::test {

enum class DictionaryFault { TableMissing, ColumnMissing, ColumnRetyped };

// The statements that make the fault in `table`: `column` dropped, or re-declared as a number
// (its values cast, as a re-declared column holds them).
inline QStringList faultStatements(DictionaryFault fault, const QString& table, const QString& column)
{
    const QString t = jet::quoteIdentifier(table);
    const QString c = jet::quoteIdentifier(column);
    const QString old = jet::quoteIdentifier(column + QStringLiteral("_was"));
    switch (fault) {
    case DictionaryFault::TableMissing: return {QStringLiteral("DROP TABLE %1").arg(t)};
    case DictionaryFault::ColumnMissing: return {QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(t, c)};
    case DictionaryFault::ColumnRetyped:
        return {QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(t, c, old),
                QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 DOUBLE").arg(t, c),
                QStringLiteral("UPDATE %1 SET %2 = CAST(%3 AS REAL)").arg(t, c, old),
                QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(t, old)};
    }
    return {};
}

// Puts in `target` the SQLite database `source` changed by the statements, as a Jet file when
// the target is one.
inline bool writeChangedCopy(const QString& source, const QString& target, const QStringList& statements)
{
    TempFolder scratch;
    const QString staged = scratch.file(QStringLiteral("staged.sqlite"));
    if (!QFile::copy(source, staged))
        return false;
    const bool jetDisc = !fileBytes(target).startsWith("SQLite format 3");
    sqlite3* db = jet::openSqliteHandle(staged, false);
    try {
        for (const QString& statement : statements)
            jet::exec(db, statement);
        sqlite3_close_v2(db);
        db = nullptr;
        QFile::remove(target);
        if (jetDisc)
            jet::writeJetCopy(staged, target);
        else
            QFile::copy(staged, target);
    } catch (const VbError& e) {
        sqlite3_close_v2(db);
        qWarning("%s", qPrintable(e.description()));
        return false;
    }
    return QFileInfo::exists(target);
}

// Puts in `target` the SQLite database `source` with the fault made, as a Jet file when the
// target is one.
inline bool writeDamagedCopy(const QString& source, const QString& target, DictionaryFault fault, const QString& table,
                             const QString& column)
{
    return writeChangedCopy(source, target, faultStatements(fault, table, column));
}

// Puts in `target` (a dictionary of a copy of the disc) its SQLite form from the program's
// folder changed by the statements, as a Jet file when the target is one.
inline bool writeChangedDictionary(const QString& target, const QStringList& statements)
{
    return writeChangedCopy(appDir() + QStringLiteral("/Auxil/") + QFileInfo(target).fileName(), target, statements);
}

// The same with the fault made.
inline bool writeDamagedDictionary(const QString& target, DictionaryFault fault, const QString& table,
                                   const QString& column)
{
    return writeChangedDictionary(target, faultStatements(fault, table, column));
}

} // namespace nelbo::test
