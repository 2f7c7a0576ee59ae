/*
 * Loads the report's data into memory and answers field, group and summary queries on it. The
 * constructor reads each table of the design, joins every later table to the first through its
 * links, filters with the selection formula, then sorts by the group keys followed by the sort
 * fields. Each of these steps works on the records the previous step left. A record is a list of
 * row indexes, one per table, with -1 where a table has no matching row. Resolved names, summaries
 * and running totals are cached in member maps on first use.
 */
#include "platform/report/reportrun.h"

#include "platform/jet/catalog.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/report/reportdesign.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace nelbo::report {

namespace {

constexpr long TableNotFound = 3078;
constexpr long BadName = 3125;

// Surrounding braces are stripped, so {Orders.Total} becomes Orders.Total.
QString bareRef(const QString& ref)
{
    QString name = ref.trimmed();
    if (name.startsWith(QLatin1Char('{')) && name.endsWith(QLatin1Char('}')))
        name = name.mid(1, name.size() - 2).trimmed();
    return name;
}

// A text that is equal for values that compare equal: the key of groups and distinct counts.
QString valueKey(const QVariant& value)
{
    // All nulls share one key. Numbers are keyed by value at 17 significant digits, so 1 and 1.0
    // match. Text is upper-cased, so abc and ABC match.
    if (value.isNull())
        return QStringLiteral("\x01");
    if (IsNumberValue(value))
        return QString::number(value.toDouble(), 'g', 17);
    return value.toString().toUpper();
}

// Sums, counts and extremes of the values met so far.
class Accumulator {
public:
    void add(const QVariant& value)
    {
        // Nulls are skipped by every summary, so Count counts only non-null values.
        if (value.isNull())
            return;
        ++m_count;
        double number = 0;
        // Only values that read as numbers feed Sum and Average. For example, 2, x and 4 give
        // Count 3, Sum 6 and Average 3.
        if (readsAsNumber(value, number)) {
            m_sum += number;
            ++m_numbers;
        }
        // The first non-null value seeds both extremes; after that, compareValues decides for
        // values of any type.
        if (m_min.isNull() || compareValues(value, m_min) < 0)
            m_min = value;
        if (m_max.isNull() || compareValues(value, m_max) > 0)
            m_max = value;
        m_distinct.insert(valueKey(value));
    }

    QVariant result(Summary kind) const
    {
        switch (kind) {
        case Summary::Sum: return m_sum;
        case Summary::Count: return m_count;
        // Average is null when no value read as a number.
        case Summary::Average: return m_numbers ? QVariant(m_sum / m_numbers) : QVariant();
        case Summary::Minimum: return m_min;
        case Summary::Maximum: return m_max;
        case Summary::DistinctCount: return int(m_distinct.size());
        }
        return {};
    }

private:
    double m_sum = 0;
    int m_count = 0;
    int m_numbers = 0;
    QVariant m_min, m_max;
    QSet<QString> m_distinct;
};

QString summaryKey(Summary kind, const QString& ref, int a, int b)
{
    // The cache key holds the kind, the upper-cased bare reference and two integers, so different
    // spellings of one field share an entry.
    return QStringLiteral("%1|%2|%3|%4").arg(int(kind)).arg(bareRef(ref).toUpper()).arg(a).arg(b);
}

} // namespace

ReportRun::ReportRun(const ReportDesign& design)
    : m_printTime(QDateTime::currentDateTime())
{
    title = design.ReportTitle();
    const ReportTables& tables = design.Database();
    for (int i = 1; i <= tables.Count(); ++i) {
        const ReportTable& table = tables.Tables(i);
        // A table without a database location is rejected before any connection is opened.
        if (table.Location.trimmed().isEmpty())
            throw VbError(err::JetFileNotFound, QStringLiteral("The database of the report's table '%1' is not set.").arg(table.Name));
        readTable(table.Name, table.Location);
    }
    join(design);
    select(design);
    order(design);
}

void ReportRun::readTable(const QString& name, const QString& location)
{
    // The name goes inside brackets in the query, so a name containing ] is refused.
    if (name.isEmpty() || name.contains(QLatin1Char(']')))
        throw VbError(BadName, QStringLiteral("'%1' is not a valid table name.").arg(name));
    auto connection = jet::Connection::create();
    connection->Open(jet::connectionTextOf(location), jet::adModeRead);
    // Existence is checked case-insensitively before querying, so a missing table raises its own
    // error number.
    if (!jet::TableNames(connection).contains(name, Qt::CaseInsensitive))
        throw VbError(TableNotFound, QStringLiteral("The table '%1' is not in '%2'.").arg(name, location));

    Table table;
    table.name = name;
    auto rs = jet::Recordset::create();
    rs->Open(QStringLiteral("select * from [%1]").arg(name), connection, jet::adOpenForwardOnly, jet::adLockReadOnly);
    for (int i = 0; i < rs->fieldCount(); ++i) {
        table.columns.append(rs->field(i).Name());
        // Columns are indexed by upper-cased name for case-insensitive lookup. If two columns
        // share a name, the later one replaces the earlier in the index.
        table.index.insert(table.columns.last().toUpper(), i);
    }
    while (!rs->EOF()) {
        QVariantList row;
        row.reserve(table.columns.size());
        // Every row is copied into memory in full, value by value.
        for (int i = 0; i < table.columns.size(); ++i)
            row.append(rs->value(i));
        table.rows.append(row);
        rs->MoveNext();
    }
    rs->Close();
    connection->Close();
    m_tables.append(std::move(table));
}

void ReportRun::join(const ReportDesign& design)
{
    if (m_tables.isEmpty())
        return;
    const int tableCount = int(m_tables.size());
    // For each later table: the row of each first-table row.
    QList<QVector<int>> matches(tableCount);
    const Table& first = m_tables.first();
    for (int t = 1; t < tableCount; ++t) {
        // The design's tables are numbered from 1, so m_tables[t] corresponds to Tables(t + 1).
        const auto& links = design.Database().Tables(t + 1).links;
        QVector<int>& match = matches[t];
        match.fill(-1, first.rows.size());
        // Without links, every first-table row pairs with row 0 of the table, or with -1 when the
        // table is empty.
        if (links.isEmpty()) {
            if (!m_tables[t].rows.isEmpty())
                match.fill(0);
            continue;
        }
        QList<FieldRef> outer, inner;
        for (const auto& [mine, theirs] : links) {
            // Qualifying each link field with its table name makes resolve look only in that
            // table.
            outer.append(resolve(m_tables.first().name + QLatin1Char('.') + bareRef(mine)));
            inner.append(resolve(m_tables[t].name + QLatin1Char('.') + bareRef(theirs)));
        }
        auto keyOf = [](const QVariantList& row, const QList<FieldRef>& refs) {
            QStringList parts;
            for (const FieldRef& ref : refs)
                parts.append(valueKey(row.at(ref.column)));
            return parts.join(QChar(0x1f));
        };
        QHash<QString, int> rowsByKey;
        const auto& rows = m_tables[t].rows;
        // Inserting from the last row backwards lets the earliest row overwrite later rows with
        // the same key.
        for (int r = int(rows.size()) - 1; r >= 0; --r) // the first row of a key wins
            rowsByKey.insert(keyOf(rows.at(r), inner), r);
        for (int r = 0; r < first.rows.size(); ++r)
            match[r] = rowsByKey.value(keyOf(first.rows.at(r), outer), -1);
    }
    m_records.reserve(first.rows.size());
    for (int r = 0; r < first.rows.size(); ++r) {
        QVector<int> record(tableCount, -1);
        record[0] = r;
        for (int t = 1; t < tableCount; ++t)
            record[t] = matches[t][r];
        m_records.append(record);
    }
}

void ReportRun::select(const ReportDesign& design)
{
    const SelectionFormula& formula = design.selection();
    if (formula.isEmpty())
        return;
    QHash<QString, FieldRef> refs;
    // Every field the formula uses is resolved up front, so an unknown name throws before any
    // record is tested.
    for (const QString& name : formula.fields())
        refs.insert(name.toUpper(), resolve(name));
    QList<QVector<int>> kept;
    for (int i = 0; i < m_records.size(); ++i) {
        // Names the formula asks for are looked up upper-cased. A name that was not listed finds a
        // default reference, which reads as null.
        const bool keep = formula.matches([&](const QString& name) { return fieldAt(i, refs.value(name.toUpper())); });
        if (keep)
            kept.append(m_records.at(i));
    }
    m_records = kept;
}

void ReportRun::order(const ReportDesign& design)
{
    const auto& groups = design.groups();
    const int n = recordCount();
    // Sort keys of each record in its present order: the group keys, then the sort fields.
    struct Key {
        bool ascending = true;
        bool original = false;
        QVector<QVariant> values;
    };
    QList<Key> keys;
    for (const Group& group : groups) {
        Key key;
        key.ascending = group.order != GroupOrder::Descending;
        // Group keys are evaluated in the pre-sort order, which Original order depends on.
        key.original = group.order == GroupOrder::Original;
        key.values.resize(n);
        QHash<QString, int> firstSeen;
        for (int i = 0; i < n; ++i) {
            const QVariant value = evaluate(group.key, i);
            // For Original order, the value is replaced by the index of the first record with the
            // same key. For example, keys B, A, B become 0, 1, 0, so the B group sorts before the
            // A group.
            if (!key.original) {
                key.values[i] = value;
                continue;
            }
            auto seen = firstSeen.constFind(valueKey(value));
            if (seen == firstSeen.constEnd())
                seen = firstSeen.insert(valueKey(value), i);
            key.values[i] = seen.value();
        }
        keys.append(key);
    }
    const int groupKeys = int(keys.size());
    for (const SortField& sort : design.sortFields()) {
        const FieldRef ref = resolve(sort.ref);
        Key key;
        key.ascending = sort.ascending;
        key.values.resize(n);
        for (int i = 0; i < n; ++i)
            key.values[i] = fieldAt(i, ref);
        keys.append(key);
    }

    QVector<int> permutation(n);
    std::iota(permutation.begin(), permutation.end(), 0);
    if (!keys.isEmpty()) {
        // stable_sort keeps the existing record order among records with equal keys.
        std::stable_sort(permutation.begin(), permutation.end(), [&](int a, int b) {
            for (const Key& key : keys) {
                const int c = compareValues(key.values[a], key.values[b]);
                if (c != 0)
                    return key.ascending ? c < 0 : c > 0;
            }
            return false;
        });
        QList<QVector<int>> sorted;
        sorted.reserve(n);
        for (int i : permutation)
            sorted.append(m_records.at(i));
        m_records = sorted;
    }

    // Group bounds: a group of level L ends where the key of any level up to L changes.
    m_groupStart.clear();
    m_groupEnd.clear();
    // Every record starts with group number 1, which stays when there are no group keys.
    m_groupNumber.fill(1, n);
    for (int level = 0; level < groupKeys; ++level) {
        QVector<int> start(n), end(n);
        int first = 0;
        int number = 0;
        for (int i = 0; i < n; ++i) {
            bool changed = i == 0;
            for (int l = 0; l <= level && !changed; ++l)
                changed = compareValues(keys[l].values[permutation[i]], keys[l].values[permutation[i - 1]]) != 0;
            if (changed) {
                // When a group ends, each of its records gets the index of the record just before
                // the change as its end.
                for (int j = first; j < i; ++j)
                    end[j] = i - 1;
                first = i;
                ++number;
            }
            start[i] = first;
            if (level == groupKeys - 1)
                m_groupNumber[i] = number;
        }
        // The last open group runs to the final record.
        for (int j = first; j < n; ++j)
            end[j] = n - 1;
        // Index 0 of m_groupStart and m_groupEnd holds the outermost level.
        m_groupStart.append(start);
        m_groupEnd.append(end);
    }
}

ReportRun::FieldRef ReportRun::resolve(const QString& ref) const
{
    const QString name = bareRef(ref);
    const QString key = name.toUpper();
    // The cache is keyed by the upper-cased bare name, so spellings differing only in case or
    // braces resolve once.
    if (const auto found = m_resolved.constFind(key); found != m_resolved.constEnd())
        return found.value();
    FieldRef result;
    const int dot = int(name.indexOf(QLatin1Char('.')));
    const QString tableName = dot < 0 ? QString() : name.left(dot).trimmed();
    const QString column = (dot < 0 ? name : name.mid(dot + 1)).trimmed().toUpper();
    // Orders.Total searches only table Orders for column TOTAL. Without a dot, tables are searched
    // in order and the first table having the column wins.
    for (int t = 0; t < int(m_tables.size()) && result.table < 0; ++t) {
        if (!tableName.isEmpty() && m_tables[t].name.compare(tableName, Qt::CaseInsensitive) != 0)
            continue;
        if (const auto c = m_tables[t].index.constFind(column); c != m_tables[t].index.constEnd())
            result = {t, c.value()};
    }
    // Only successful lookups are cached, so an unknown name throws on every call.
    if (result.table < 0)
        throw VbError(err::ItemNotFound, QStringLiteral("The report has no field '%1'.").arg(name));
    m_resolved.insert(key, result);
    return result;
}

QVariant ReportRun::fieldAt(int record, const FieldRef& ref) const
{
    // An unresolved reference, a record out of range, or a table without a matching row all give
    // null.
    if (ref.table < 0 || record < 0 || record >= recordCount())
        return {};
    const int row = m_records.at(record).at(ref.table);
    return row < 0 ? QVariant() : m_tables.at(ref.table).rows.at(row).at(ref.column);
}

QVariant ReportRun::field(int record, const QString& ref) const
{
    return fieldAt(record, resolve(ref));
}

int ReportRun::groupNumber(int record) const
{
    // A record out of range gives 0.
    return m_groupNumber.value(record);
}

QVariant ReportRun::aggregate(Summary kind, const QString& ref, int first, int last) const
{
    const FieldRef field = resolve(ref);
    Accumulator accumulator;
    // If first is greater than last, the accumulator stays empty.
    for (int i = first; i <= last; ++i)
        accumulator.add(fieldAt(i, field));
    return accumulator.result(kind);
}

QVariant ReportRun::summary(Summary kind, const QString& ref, int level, int record) const
{
    // With no records, report-wide summaries return the empty accumulator's result: Sum 0, Count
    // 0, Average null. Group summaries return null here, as they also do for a negative record or
    // a level beyond the group levels.
    if (recordCount() == 0 || (level > 0 && (record < 0 || level > groupLevels())))
        return level > 0 ? QVariant() : Accumulator().result(kind);
    // A level of 0 or less covers every record.
    const int first = level <= 0 ? 0 : groupFirst(level, record);
    const int last = level <= 0 ? recordCount() - 1 : groupLast(level, record);
    // The cache is keyed by record range, so all records of one group share one entry.
    const QString key = summaryKey(kind, ref, first, last);
    if (const auto found = m_summaries.constFind(key); found != m_summaries.constEnd())
        return found.value();
    const QVariant result = aggregate(kind, ref, first, last);
    m_summaries.insert(key, result);
    return result;
}

QVariant ReportRun::evaluate(const Value& value, int record) const
{
    switch (value.kind()) {
    case Value::Kind::None: return {};
    case Value::Kind::Field: return field(record, value.ref());
    case Value::Kind::Computed: return value.formulaFunction()(Row(*this, record));
    case Value::Kind::Summary: return summary(value.summaryKind(), value.ref(), value.level(), record);
    case Value::Kind::Running: {
        // The level is clamped, so a level above the innermost acts as the innermost, and a level
        // below 0 acts as 0.
        const int level = std::clamp(value.level(), 0, groupLevels());
        const QString key = summaryKey(value.summaryKind(), value.ref(), level, -1);
        auto found = m_running.find(key);
        if (found == m_running.end()) {
            const FieldRef field = resolve(value.ref());
            QVector<QVariant> totals(recordCount());
            Accumulator accumulator;
            // A single pass computes the totals for every record, restarting at the first record
            // of each group at this level; level 0 never restarts. For example, Sum over 5, 3 | 2
            // with a group break before 2 gives 5, 8, 2.
            for (int i = 0; i < recordCount(); ++i) {
                if (level > 0 && groupFirst(level, i) == i)
                    accumulator = Accumulator();
                accumulator.add(fieldAt(i, field));
                totals[i] = accumulator.result(value.summaryKind());
            }
            found = m_running.insert(key, totals);
        }
        // A record out of range gives null.
        return found->value(record);
    }
    case Value::Kind::Special:
        switch (value.specialField()) {
        case Special::PrintDate: return m_printTime.date();
        case Special::PrintTime: return m_printTime.time();
        case Special::ReportTitle: return title;
        // Record numbers start at 1.
        case Special::RecordNumber: return record + 1;
        case Special::GroupNumber: return groupNumber(record);
        case Special::PageNumber:
        case Special::TotalPageCount:
        // Page values are not known while the data is read, so these return null here.
        case Special::PageNofM: return {};
        }
    }
    return {};
}

} // namespace nelbo::report
