/*
 * Writes the large benchmark table from the shared sources. bulkEntry builds its catalogue entry
 * with fixed codes, and writeBulkTable fills the table named by that entry with exactly the
 * requested number of rows. The loop walks every pairing of area and industry once per year.
 * Figures come from sources.figures, and flags come from one FlagChooser that lives for the whole
 * file. Each value is placed by matching the layout's column names, so the catalogue's "bulk"
 * layout must name only columns that the loop knows.
 */
#include "bulktable.h"

#include "discdb.h"
#include "failure.h"
#include "flags.h"

#include <cmath>

namespace nelbo::mkdisc {

// The row count is used only in the long name. The layout is looked up by the name "bulk" when the
// table is written, not here.
CatalogueEntry bulkEntry(qint64 rows)
{
    CatalogueEntry entry;
    entry.editions = {int(Edition::First)};
    entry.cshrtname = QStringLiteral("TL0200B1");
    entry.program = QStringLiteral("TL");
    entry.sector = QStringLiteral("00");
    entry.series = QStringLiteral("B");
    entry.progress = QStringLiteral("1");
    entry.dbdir = QStringLiteral("Sector00");
    entry.cdnum = QStringLiteral("1");
    entry.naicsver = QStringLiteral("NAICS2002");
    entry.rtype = QStringLiteral("OPTAX");
    for (const char* flag : {"us", "st", "cnty", "n2", "n3", "n4", "n5", "n6", "yrhist", "bulk"})
        entry.flags.insert(QString::fromLatin1(flag));
    entry.layout = QStringLiteral("bulk");
    entry.longname = QStringLiteral("Bulk Statistics Series:Bulk Statistics:Selected statistics by area, industry and year (%1 rows)").arg(rows);
    return entry;
}

qint64 writeBulkTable(const DiscSources& sources, const CatalogueEntry& entry, const QString& path, qint64 rows)
{
    // The nation comes first, followed by the non-synthetic states (02) and counties (03) whose
    // state code is 56 or lower. An empty state code reads as 0 and so also passes.
    QList<const Area*> areas{&sources.geography.nation()};
    for (const Area& area : sources.geography.areas())
        if (!area.synthetic && (area.geotype == QLatin1String("02") || area.geotype == QLatin1String("03")) && area.st.toInt() <= 56)
            areas.append(&area);
    // Every non-synthetic NAICS 2002 code is used, at every level, with no sector filter.
    QStringList codes;
    for (const NaicsCode& code : sources.naics2002.codes())
        if (!code.synthetic)
            codes.append(code.code);
    // This is the number of distinct area and industry pairs; the year steps back by one after
    // each full pass over them.
    const qint64 combinations = qint64(areas.size()) * codes.size();

    QList<Column> columns;
    QStringList names;
    // Names are upper-cased once here so that the per-row matching below compares exact text.
    for (const LayoutColumn& column : sources.catalogue.layout(entry)) {
        columns.append(column.column);
        names.append(column.column.name.toUpper());
    }
    DiscDatabase db(path);
    TableWriter table = db.createTable(entry.physicalName(), columns);
    FlagChooser flags(entry.cshrtname, 0.05, false);
    QVariantList row;
    for (qint64 i = 0; i < rows; ++i) {
        // The industry varies fastest, then the area, then the year. For example, with 3 areas and
        // 4 codes, row 5 is area 1 (5/4), code 1 (5%4), year 2002 (5/12 = 0), and row 12 is area
        // 0, code 0, year 2001.
        const Area& area = *areas.at(int((i / codes.size()) % areas.size()));
        const QString& naics = codes.at(int(i % codes.size()));
        // Years run from 2002 down to 1990 and then wrap, so more than 13 × combinations rows
        // repeat earlier keys.
        const int year = 2002 - int((i / combinations) % 13);
        // The year string is passed as the third argument, so each year of the same area and
        // industry gets its own figures.
        const Measures m = sources.figures.measures(area, naics, QString::number(year));
        double estab = std::round(m.establishments), emp = std::round(m.employees);
        double payroll = std::round(m.payroll), quarter = std::round(m.payroll * 0.25), receipts = std::round(m.receipts);
        // All six flags are drawn before the row is built, each from its rounded value. Only
        // employment passes true, the same as in the data files.
        const QString estabFlag = flags.choose(estab, false);
        const QString empFlag = flags.choose(emp, true);
        const QString quarterFlag = flags.choose(quarter, false);
        const QString payrollFlag = flags.choose(payroll, false);
        const QString receiptsFlag = flags.choose(receipts, false);
        // Payroll per employee is kept to one decimal and is 0 below one employee. For example,
        // payroll 1234 with 10 employees gives 123.4.
        double perEmployee = m.employees >= 1 ? std::round(10 * m.payroll / m.employees) / 10 : 0;
        const QString perEmployeeFlag = flags.choose(perEmployee, false);
        // The list is reused across rows; clearing it keeps exactly one value per layout column,
        // in layout order.
        row.clear();
        for (const QString& name : std::as_const(names)) {
            // COUNTY is null for areas without a county code, such as the nation and states. A
            // column name not listed here stops the tool through fail.
            if (name == QLatin1String("GEO_ID")) row.append(area.geoId);
            else if (name == QLatin1String("GEOTYPE")) row.append(area.geotype);
            else if (name == QLatin1String("ST")) row.append(area.st);
            else if (name == QLatin1String("COUNTY")) row.append(area.county.isEmpty() ? QVariant() : QVariant(area.county));
            else if (name == QLatin1String("NAICS2002")) row.append(naics);
            else if (name == QLatin1String("OPTAX")) row.append(QStringLiteral("00"));
            else if (name == QLatin1String("YEAR")) row.append(year);
            else if (name == QLatin1String("ESTAB")) row.append(qint64(estab));
            else if (name == QLatin1String("ESTAB_F")) row.append(estabFlag);
            else if (name == QLatin1String("EMP")) row.append(qint64(emp));
            else if (name == QLatin1String("EMP_F")) row.append(empFlag);
            else if (name == QLatin1String("PAYQTR1")) row.append(qint64(quarter));
            else if (name == QLatin1String("PAYQTR1_F")) row.append(quarterFlag);
            else if (name == QLatin1String("PAYANT")) row.append(qint64(payroll));
            else if (name == QLatin1String("PAYANT_F")) row.append(payrollFlag);
            else if (name == QLatin1String("RCPTOT")) row.append(receipts);
            else if (name == QLatin1String("RCPTOT_F")) row.append(receiptsFlag);
            else if (name == QLatin1String("PAYANPE")) row.append(float(perEmployee));
            else if (name == QLatin1String("PAYANPE_F")) row.append(perEmployeeFlag);
            else if (name == QLatin1String("RCPTPCT")) row.append(qint64(std::min(100.0, std::round(100 * sources.figures.share(naics)))));
            else fail(QStringLiteral("the large table has no values for %1").arg(name));
        }
        table.add(row);
    }
    db.close();
    // Each iteration adds one row, so the requested count is also the count written.
    return rows;
}

} // namespace nelbo::mkdisc
