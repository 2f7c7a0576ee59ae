#pragma once
// What a report object shows: a database field, a formula written in C++, a summary over
// a group or the whole report, a running total, or a special field (print date, page
// number, title). Fields are named as "{Table.field}" (braces and table optional).

#include "platform/win/numberreading.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace nelbo::report {

class ReportRun;

enum class Summary { Sum, Count, Average, Minimum, Maximum, DistinctCount };

enum class Special {
    PrintDate,      // the day the report was read
    PrintTime,
    PageNumber,     // "3"
    TotalPageCount, // "10"
    PageNofM,       // "Page 3 of 10"
    ReportTitle,
    RecordNumber,   // 1-based, in report order
    GroupNumber,    // 1-based number of the innermost group
};

// One record of the report as a formula sees it.
class Row {
public:
    Row(const ReportRun& run, int record) : m_run(&run), m_record(record) {}

    QVariant value(const QString& ref) const; // Null as a null QVariant
    QString text(const QString& ref) const;   // Null as ""
    double number(const QString& ref) const;  // Null and text that is no number as 0
    // Over the group of `level` (1 the outermost group, 0 the whole report) holding this record.
    QVariant summary(Summary kind, const QString& ref, int level = 0) const;
    QString reportTitle() const;

private:
    const ReportRun* m_run;
    int m_record;
};

using Formula = std::function<QVariant(const Row&)>;

class Value {
public:
    enum class Kind { None, Field, Computed, Summary, Running, Special };

    Value() = default;
    static Value field(const QString& ref);
    static Value formula(Formula formula);
    // Over the group of `level` holding the record (1 the outermost group, 0 the whole report).
    static Value summary(Summary kind, const QString& ref, int level = 0);
    // From the start of the group of `resetLevel` (0: the report) up to this record.
    static Value running(Summary kind, const QString& ref, int resetLevel = 0);
    static Value special(Special which);

    Kind kind() const { return m_kind; }
    const QString& ref() const { return m_ref; }
    const Formula& formulaFunction() const { return m_formula; }
    Summary summaryKind() const { return m_summary; }
    int level() const { return m_level; }
    Special specialField() const { return m_special; }

private:
    Kind m_kind = Kind::None;
    QString m_ref;
    Formula m_formula;
    Summary m_summary = Summary::Sum;
    int m_level = 0;
    Special m_special = Special::PrintDate;
};

// Order of two values: Null first, numbers as numbers (also a number against text that reads
// as one), dates as dates, yes/no as yes/no, anything else as text without regard to case.
int compareValues(const QVariant& a, const QVariant& b);
// Whether the value is a number or a text that reads as one (ReadNumber, in the stored form),
// giving it through `number`.
bool readsAsNumber(const QVariant& value, double& number);

} // namespace nelbo::report
