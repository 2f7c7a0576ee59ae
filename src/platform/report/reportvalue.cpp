/*
 * Passes a Row's questions about its record on to ReportRun, builds each kind of Value, and
 * supplies the numeric reading and the value order used by sorting and selection. A Row keeps a
 * pointer to its run, so the run must outlive it. compareValues tries, in turn, Null, yes/no,
 * numbers, dates and finally caseless text.
 */
#include "platform/report/reportvalue.h"

#include "platform/report/reportrun.h"

#include <QDate>
#include <QDateTime>

namespace nelbo::report {

QVariant Row::value(const QString& ref) const { return m_run->field(m_record, ref); }
QString Row::text(const QString& ref) const { return value(ref).toString(); }

double Row::number(const QString& ref) const
{
    double number = 0;
    return readsAsNumber(value(ref), number) ? number : 0;
}

QVariant Row::summary(Summary kind, const QString& ref, int level) const
{
    return m_run->summary(kind, ref, level, m_record);
}

QString Row::reportTitle() const { return m_run->title; }

Value Value::field(const QString& ref)
{
    Value v;
    v.m_kind = Kind::Field;
    v.m_ref = ref;
    return v;
}

Value Value::formula(Formula formula)
{
    Value v;
    v.m_kind = Kind::Computed;
    v.m_formula = std::move(formula);
    return v;
}

Value Value::summary(Summary kind, const QString& ref, int level)
{
    Value v;
    v.m_kind = Kind::Summary;
    v.m_summary = kind;
    v.m_ref = ref;
    v.m_level = level;
    return v;
}

Value Value::running(Summary kind, const QString& ref, int resetLevel)
{
    // The reset level is kept in m_level, as a summary's level is.
    Value v = summary(kind, ref, resetLevel);
    v.m_kind = Kind::Running;
    return v;
}

Value Value::special(Special which)
{
    Value v;
    v.m_kind = Kind::Special;
    v.m_special = which;
    return v;
}

bool readsAsNumber(const QVariant& value, double& number)
{
    if (IsNumberValue(value)) {
        number = value.toDouble();
        return true;
    }
    if (value.typeId() != QMetaType::QString)
        return false;
    // Text that does not read leaves number at 0 and returns false.
    const std::optional<double> read = ReadNumber(value.toString(), NumberForm::Stored);
    number = read.value_or(0);
    return read.has_value();
}

namespace {

template <typename T> int order(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

bool isDateValue(const QVariant& value)
{
    return value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate;
}

} // namespace

int compareValues(const QVariant& a, const QVariant& b)
{
    // Null sorts first: a Null against a value gives order(false, true), which is -1, and two
    // Nulls are equal.
    if (a.isNull() || b.isNull())
        return order(!a.isNull(), !b.isNull());
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool) {
        double x = 0, y = 0;
        // A side that is not yes/no counts as yes when it reads as a nonzero number, and otherwise
        // as QVariant converts it.
        const bool left = a.typeId() == QMetaType::Bool ? a.toBool() : (readsAsNumber(a, x) ? x != 0 : a.toBool());
        const bool right = b.typeId() == QMetaType::Bool ? b.toBool() : (readsAsNumber(b, y) ? y != 0 : b.toBool());
        return order(left, right);
    }
    double x = 0, y = 0;
    // Numbers are compared only when one side is a number type and both read: 10 against "9" gives
    // 1, while the texts "10" and "9" fall to text order, with "10" first.
    if ((IsNumberValue(a) || IsNumberValue(b)) && readsAsNumber(a, x) && readsAsNumber(b, y))
        return order(x, y);
    if (isDateValue(a) && isDateValue(b))
        return order(a.toDateTime(), b.toDateTime());
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

} // namespace nelbo::report
