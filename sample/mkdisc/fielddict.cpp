/*
 * Loads one edition's field dictionary and valid values from fields.txt and validval.txt, keeping
 * only records whose first column is the edition number. Each field that names a flag field is
 * followed by a derived text field for its flags. Every field is indexed by its upper-cased name,
 * so find ignores case. Valid values are read after all fields because each one must name a known
 * field. The sector helpers give yes/no columns and their values in one shared order.
 */
#include "fielddict.h"

#include "failure.h"
#include "sourcetext.h"

namespace nelbo::mkdisc {

namespace {

QStringList expandSectors(const QString& text)
{
    // The word "all" stands for all 18 dictionary sectors; any other text is split into a list by
    // splitList.
    if (text == QLatin1String("all"))
        return dictionarySectors();
    return splitList(text);
}

QStringList expandProgrammes(const QString& text)
{
    // "-" means no programme.
    return text == QLatin1String("-") ? QStringList() : splitList(text);
}

bool flag(const QString& text)
{
    // Only "-1" after trimming counts as yes; "0", "1" and an empty cell all count as no.
    return text.trimmed() == QLatin1String("-1");
}

} // namespace

const QStringList& dictionarySectors()
{
    static const QStringList sectors = {
        QStringLiteral("21"), QStringLiteral("22"), QStringLiteral("23"), QStringLiteral("31"), QStringLiteral("42"),
        QStringLiteral("44"), QStringLiteral("48"), QStringLiteral("51"), QStringLiteral("52"), QStringLiteral("53"),
        QStringLiteral("54"), QStringLiteral("55"), QStringLiteral("56"), QStringLiteral("61"), QStringLiteral("62"),
        QStringLiteral("71"), QStringLiteral("72"), QStringLiteral("81")};
    return sectors;
}

const QStringList& programmeColumns()
{
    static const QStringList columns = {QStringLiteral("JXW"), QStringLiteral("IA"), QStringLiteral("Quodd"),
                                        QStringLiteral("GRN"), QStringLiteral("PVW")};
    return columns;
}

QList<Column> sectorColumns(const QString& prefix, bool withConstruction)
{
    QList<Column> columns;
    // sectorFlags walks the same list with the same filter, so its values line up one for one with
    // these columns. A change to the filter here needs the same change there.
    for (const QString& sector : dictionarySectors())
        if (withConstruction || sector != QLatin1String("23"))
            columns.append(yesNo(prefix + sector));
    return columns;
}

QVariantList sectorFlags(const QStringList& sectors, bool withConstruction)
{
    QVariantList values;
    for (const QString& sector : dictionarySectors())
        if (withConstruction || sector != QLatin1String("23"))
            values.append(yn(sectors.contains(sector)));
    return values;
}

Column storageColumn(const QString& name, const QString& code)
{
    // "T20" gives a text column of 20 characters, and a bare "T" gives size 0 because an empty
    // number converts to 0. Codes are case-sensitive.
    if (code.startsWith(QLatin1Char('T')))
        return text(name, code.mid(1).toInt());
    if (code == QLatin1String("I"))
        return shortInt(name);
    if (code == QLatin1String("L"))
        return longInt(name);
    if (code == QLatin1String("B"))
        return byteInt(name);
    if (code == QLatin1String("S"))
        return single(name);
    if (code == QLatin1String("D"))
        return dbl(name);
    fail(QStringLiteral("field %1: unknown storage %2").arg(name, code));
}

FieldDictionary::FieldDictionary(int edition)
{
    const QString wanted = QString::number(edition);
    for (const Record& record : readSource(QStringLiteral("fields.txt"), 15)) {
        if (record.at(0) != wanted)
            continue;
        FieldDef field;
        field.name = record.at(1);
        field.storage = storageColumn(field.name, record.at(2));
        field.fldtype = record.at(3);
        field.colhead = record.at(4);
        field.longname = record.at(5);
        field.stubfile = record.at(6);
        field.decimals = record.at(7);
        field.flagfld = record.at(8);
        field.flddesc = record.at(9);
        field.showrow = flag(record.at(10));
        field.showcol = flag(record.at(11));
        field.showstub = flag(record.at(12));
        field.sectors = expandSectors(record.at(13));
        field.programmes = expandProgrammes(record.at(14));
        // A name repeated in the source replaces the earlier index entry, so find returns the
        // later field while both stay in fields().
        m_index.insert(field.name.toUpper(), int(m_fields.size()));
        m_fields.append(field);
        // Each data item's flag field: text, shown only through the value column it marks.
        if (!field.flagfld.isEmpty()) {
            FieldDef flagField;
            flagField.name = field.flagfld;
            flagField.storage = text(field.flagfld, 5);
            flagField.fldtype = QStringLiteral("F");
            flagField.colhead = QStringLiteral("Flag: ") + field.colhead;
            // Only the first letter is lowered: "Total payroll" gives "Flag for total payroll".
            flagField.longname = QStringLiteral("Flag for ") + field.longname.left(1).toLower() + field.longname.mid(1);
            // Edition 2 gets a stub file of its own; every other edition shares the other one.
            flagField.stubfile = edition == 2 ? QStringLiteral("DD_SYMBOLSVKD") : QStringLiteral("DD_SYMBOLS");
            flagField.decimals = QStringLiteral("0");
            flagField.flddesc = QStringLiteral("fields\\flags.htm");
            flagField.sectors = field.sectors;
            flagField.programmes = field.programmes;
            m_index.insert(flagField.name.toUpper(), int(m_fields.size()));
            m_fields.append(flagField);
        }
    }
    for (const Record& record : readSource(QStringLiteral("validval.txt"), 7)) {
        if (record.at(0) != wanted)
            continue;
        ValidValue value;
        value.fldname = record.at(1);
        value.fldvalue = record.at(2);
        value.lscname = record.at(3);
        value.valdesc = record.at(4);
        value.sectors = expandSectors(record.at(5));
        value.programmes = expandProgrammes(record.at(6));
        // find also knows the derived flag fields, so valid values may be listed for them.
        if (!find(value.fldname))
            fail(QStringLiteral("validval.txt: %1 is no field").arg(value.fldname));
        m_values.append(value);
    }
}

const FieldDef* FieldDictionary::find(const QString& name) const
{
    const auto it = m_index.constFind(name.toUpper());
    // The pointer points into m_fields, which is not changed after construction.
    return it == m_index.constEnd() ? nullptr : &m_fields.at(*it);
}

QList<const ValidValue*> FieldDictionary::valuesOf(const QString& fldname) const
{
    QList<const ValidValue*> result;
    for (const ValidValue& value : m_values)
        if (value.fldname.compare(fldname, Qt::CaseInsensitive) == 0 && value.fldvalue.compare(QLatin1String("Title"), Qt::CaseInsensitive) != 0)
            result.append(&value);
    return result;
}

} // namespace nelbo::mkdisc
