#pragma once
// One reading of a report's data: the tables read through the data layer (read-only), the
// later tables joined to each record of the first, the records the selection formula keeps,
// in group and sort order, and the bounds of every group. Values of the design are
// evaluated here for a record.

#include "platform/report/reportvalue.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace nelbo::report {

class ReportDesign;

class ReportRun {
public:
    // Throws VbError: the data layer's errors for a database it cannot open (3024 for a
    // missing file), 3078 for a table the database lacks, 3265 for an unknown field.
    explicit ReportRun(const ReportDesign& design);

    int recordCount() const { return int(m_records.size()); }
    int groupLevels() const { return int(m_groupStart.size()); }

    // The value of a field ("{Table.field}", "Table.field" or "field") for a record.
    QVariant field(int record, const QString& ref) const;
    // A value of the design for a record; page numbers are left to the pages (Null here).
    QVariant evaluate(const Value& value, int record) const;
    QVariant summary(Summary kind, const QString& ref, int level, int record) const;

    // Groups are numbered from 1 (outermost); the range is [first, last] of the group holding the record.
    int groupFirst(int level, int record) const { return m_groupStart[level - 1][record]; }
    int groupLast(int level, int record) const { return m_groupEnd[level - 1][record]; }
    int groupNumber(int record) const;

    QString title;

private:
    struct Table {
        QString name;
        QStringList columns;
        QHash<QString, int> index; // upper-cased column name
        QList<QVariantList> rows;
    };
    struct FieldRef {
        int table = -1;
        int column = -1;
    };

    void readTable(const QString& name, const QString& location);
    void join(const ReportDesign& design);
    void select(const ReportDesign& design);
    void order(const ReportDesign& design);
    FieldRef resolve(const QString& ref) const;
    QVariant fieldAt(int record, const FieldRef& ref) const;
    QVariant aggregate(Summary kind, const QString& ref, int first, int last) const;

    QList<Table> m_tables;
    QList<QVector<int>> m_records; // the row of each table, -1 for none
    QList<QVector<int>> m_groupStart, m_groupEnd;
    QVector<int> m_groupNumber;
    mutable QHash<QString, FieldRef> m_resolved;
    mutable QHash<QString, QVector<QVariant>> m_running;
    mutable QHash<QString, QVariant> m_summaries;
    QDateTime m_printTime;
};

} // namespace nelbo::report
