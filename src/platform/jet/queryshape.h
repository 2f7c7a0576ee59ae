#pragma once
// The parts of a translated SELECT that the recordset needs: its select list, and whether it
// reads one table without grouping, so that only the row ids of its result need keeping.

#include "platform/jet/dialect.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace nelbo::jet {

struct SelectItem {
    QString expression;   // as written (translated)
    QString alias;        // after AS, empty when none
    bool star = false;    // * or t.*
    bool column = false;  // a plain column name, perhaps qualified
};

struct QueryShape {
    bool isSelect = false;
    bool oneTable = false;   // SELECT list FROM one table [WHERE ...] [ORDER BY ...]
    QString from;            // the table and its alias, as written
    QString table;           // a one-table query's table, when named without a schema
    QString rowid;           // the row id of that table ("[T].rowid")
    QString where;           // the condition, empty when none
    QStringList order;       // ORDER BY terms, aliases and positions replaced by their expressions
    QList<SelectItem> items;
};

QueryShape analyseQuery(const QList<dialect::Token>& tokens);

} // namespace nelbo::jet
