/*
 * Derives what a compare window shows from its query and its field catalogues.
 * DescribeCompareField fills a FieldDescription from the dictionary and then from the per-file
 * catalogue row. PlanCompareColumns turns that description, the field's ADO type and the Format
 * preference into captions, visibility, a number format and stub choices, using the small
 * predicates here. WherePartOf and the caption helpers work on text alone.
 */
#include "compare/comparefields.h"

#include "platform/jet/recordset.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/lookups.h"
#include "refdata/sqltext.h"

#include <QStringList>

namespace nelbo {

namespace {

bool isSet(const QVariant& flag)
{
    return !flag.isNull() && flag.toInt() != 0;
}

} // namespace

QString WherePartOf(const QString& sql)
{
    // The search is case-sensitive, so a query written with an upper-case "WHERE" yields an empty
    // part.
    const qsizetype at = sql.indexOf(QLatin1String("where"));
    return at < 0 ? QString() : sql.mid(at);
}

QString CompareFilterWords(const QString& industryCode, const QString& geotype)
{
    // A code missing from the lookup comes back trimmed and without a title; industry codes keep
    // the code in front of their title, geographic levels show the title alone.
    const auto titled = [](const Lookup& titles, const QString& code, bool withCode) {
        if (!titles.Contains(code))
            return code;
        return withCode ? code + QLatin1Char(' ') + titles.Item(code) : titles.Item(code);
    };
    return titled(Naics2002Hash, industryCode.trimmed(), true) + QStringLiteral(", ") +
           titled(GeoTypeHash, geotype.trimmed(), false);
}

QString CompareCaptionOf(const QString& industryCode, const QString& geotype)
{
    return QStringLiteral("Compare View: ") + CompareFilterWords(industryCode, geotype);
}

FieldDescription DescribeCompareField(const QString& fieldName, const QString& tableName, bool format)
{
    FieldDescription f;
    f.fieldName = fieldName.trimmed();
    ReadFieldDictionary(f);
    // Built from the dictionary's caption before the catalogue row can replace the caption, so the
    // stub caption never follows ColHead.
    f.stubCaption = QStringLiteral("Meaning of ") + f.caption;

    auto row = jet::Recordset::create();
    row->Open(QStringLiteral("Select * from ") + TblCDAFFFILEFLD + QStringLiteral(" where cshrtname = '") +
                  SqlValue(tableName) + QStringLiteral("' and fldname = '") + SqlValue(f.fieldName) + QLatin1Char('\''),
              DbCDAFFFILEFLD, jet::adOpenForwardOnly, jet::adLockReadOnly);
    // Taken before any field is read, so a missing catalogue row and a disabled Format preference
    // both fall to the plain-name branch below.
    f.hasFileRows = !row->EOF();
    if (f.hasFileRows && format) {
        if (!row->value(QStringLiteral("LongName")).isNull()) {
            f.longName = row->text(QStringLiteral("LongName")).trimmed();
            if (!row->value(QStringLiteral("ColHead")).isNull())
                f.caption = row->text(QStringLiteral("ColHead")).trimmed();
            f.showCol = isSet(row->value(QStringLiteral("ShowCol")));
            f.showStub = isSet(row->value(QStringLiteral("ShowStub")));
            f.description = row->text(QStringLiteral("FldDesc"));
        }
    } else {
        // The stub table and description are cleared and ShowStub is turned off, so
        // PlanCompareColumns never plans a stub column for such a field.
        f.caption = f.longName = f.fieldName;
        f.stubTable.clear();
        f.description.clear();
        f.showCol = true;
        f.showStub = false;
    }
    return f;
}

bool IsCompareValueType(int adoType)
{
    return adoType == 3 || adoType == 4 || adoType == 5;
}

QString CompareValueFormat(const QString& decimals)
{
    bool ok = false;
    const double n = decimals.trimmed().toDouble(&ok);
    // Example: "2" gives "#,##0.00" and "0" gives "#,##0"; "2.5", "12", "-1" and "" all give ten
    // zeros, because each fails the whole-number 1-to-10 test.
    if (ok && n == 0)
        return QStringLiteral("#,##0");
    const int count = ok && n >= 1 && n <= 10 && n == static_cast<int>(n) ? static_cast<int>(n) : 10;
    return QStringLiteral("#,##0.") + QString(count, QLatin1Char('0'));
}

bool IsCompareStyledField(const QString& fieldName)
{
    static const QStringList codes{QStringLiteral("NAICS"), QStringLiteral("NPC"), QStringLiteral("MATFUEL"),
                                   QStringLiteral("NAICS2002"), QStringLiteral("NAICS1997")};
    return codes.contains(fieldName.toUpper());
}

bool IsCompareValueListTable(const QString& stubTable)
{
    const QString upper = stubTable.toUpper();
    // Names are compared without regard to case, and an empty table name is skipped so that it
    // never matches an empty stub table.
    for (const QString* name : {&TblNAICS2002BDG, &TblNAICS1997BDG, &TblVALIDVAL})
        if (!name->isEmpty() && upper == name->toUpper())
            return true;
    return upper == QLatin1String("DD_ZIPREF");
}

CompareFieldColumns PlanCompareColumns(const FieldDescription& field, int adoType, bool format)
{
    CompareFieldColumns c;
    c.dataCaption = field.caption;
    if (IsCompareValueType(adoType)) {
        // The bound column of a numeric field keeps its caption with the suffix and stays hidden,
        // since dataVisible is left false; the format belongs to the unbound value column.
        c.dataCaption += QStringLiteral("ish");
        c.valueColumn = true;
        c.valueFormat = CompareValueFormat(field.decimals);
    } else {
        c.dataVisible = field.showCol;
        c.dataStyled = IsCompareStyledField(field.fieldName);
    }
    // A stub column needs both the Format preference and the field's ShowStub flag.
    c.stubColumn = format && field.showStub;
    c.stubValueList = c.stubColumn && IsCompareValueListTable(field.stubTable);
    return c;
}

} // namespace nelbo
