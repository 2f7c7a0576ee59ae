#pragma once
// Small dictionaries that a test writes with only the columns it cares about are completed
// with the rest of what the program reads from them: the tables and columns (without rows)
// of the sample disc's dictionary of the same name, in every edition's form of it.

#include "testsupport.h"

#include "platform/jet/database.h"
#include "platform/jet/sqlite.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace nelbo::test {

namespace detail {

inline QStringList queryTexts(sqlite3* db, const QString& sql, int column = 0)
{
    QStringList texts;
    jet::Statement st(db, sql);
    while (st.step())
        texts << st.text(column);
    return texts;
}

inline QSet<QString> lowerSet(const QStringList& names)
{
    QSet<QString> set;
    for (const QString& name : names)
        set.insert(name.toLower());
    return set;
}

} // namespace detail

// Adds to each SQLite database of `auxilFolder` the tables of the sample disc's file of its
// name that it lacks, and to each of its tables the sample's columns that it lacks (empty).
// With `zipAsSecond`, a zip-code edition's file ("DD_FIELDZ.mdb") also takes the second
// edition's tables, as both flags together read them.
inline void completeDictionaries(const QString& auxilFolder, bool zipAsSecond = false)
{
    const QDir sample(appDir() + QStringLiteral("/Auxil"));
    const QStringList sampleFiles = sample.entryList({QStringLiteral("*.mdb")}, QDir::Files);
    for (const QFileInfo& file : QDir(auxilFolder).entryInfoList({QStringLiteral("*.mdb")}, QDir::Files)) {
        const QString name = file.completeBaseName();
        QStringList sources{name};
        if (zipAsSecond && name.endsWith(QLatin1Char('Z')))
            sources << name.chopped(1) + QStringLiteral("VKD");
        sqlite3* db = jet::openSqliteHandle(file.absoluteFilePath(), false);
        for (const QString& sampleFile : sampleFiles) {
            if (!sources.contains(QFileInfo(sampleFile).completeBaseName(), Qt::CaseInsensitive))
                continue;
            {
                jet::Statement attach(db, QStringLiteral("ATTACH DATABASE ? AS sample"));
                attach.bind(1, sample.filePath(sampleFile));
                attach.step();
            }
            const QSet<QString> tables =
                detail::lowerSet(detail::queryTexts(db, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table'")));
            jet::Statement sampleTables(db, QStringLiteral("SELECT name, sql FROM sample.sqlite_master WHERE type = 'table'"));
            while (sampleTables.step()) {
                const QString table = sampleTables.text(0);
                if (!tables.contains(table.toLower())) {
                    jet::exec(db, sampleTables.text(1));
                    continue;
                }
                const QSet<QString> columns = detail::lowerSet(detail::queryTexts(
                    db, QStringLiteral("SELECT name FROM pragma_table_info(%1, 'main')").arg(jet::quoteText(table))));
                jet::Statement sampleColumns(db, QStringLiteral("SELECT name, type FROM pragma_table_info(%1, 'sample')")
                                                     .arg(jet::quoteText(table)));
                while (sampleColumns.step())
                    if (!columns.contains(sampleColumns.text(0).toLower()))
                        jet::exec(db, QStringLiteral("ALTER TABLE main.%1 ADD COLUMN %2 %3")
                                          .arg(jet::quoteIdentifier(table), jet::quoteIdentifier(sampleColumns.text(0)),
                                               sampleColumns.text(1)));
            }
            sampleTables = jet::Statement();
            jet::exec(db, QStringLiteral("DETACH DATABASE sample"));
        }
        sqlite3_close_v2(db);
    }
}

} // namespace nelbo::test
