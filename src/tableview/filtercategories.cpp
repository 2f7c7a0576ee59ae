/*
 * Assigns a table window's filter slots from two queries: the catalogue rows of one table's
 * fields, then each field's row in the field dictionary. The fields of fixed meaning go to slots 1
 * to 3 with their own lookup tables. The others fill slots from 4 with the table named by their
 * stub file.
 */
#include "tableview/filtercategories.h"

#include "platform/jet/recordset.h"
#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "refdata/sqltext.h"

#include <QApplication>

namespace nelbo {

namespace {

constexpr int LastOrdinarySlot = 34;

bool isSet(const QVariant& flag)
{
    // Yes/no columns hold -1 for true; Null counts as not set.
    return !flag.isNull() && flag.toInt() != 0;
}

QString headingOrField(const QString& field)
{
    return FieldHeadHash.Contains(field) ? FieldHeadHash.Item(field) : field;
}

} // namespace

QString StubTableOf(const QString& stubfile)
{
    QString name = stubfile.trimmed();
    // With no separator the sum is 0 and the whole text is kept: "C:\dd\NAICS.DBF" and "NAICS.DBF"
    // both give "NAICS".
    name = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    const int dot = name.indexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.left(dot)).trimmed();
}

void LoadTreeFlds(GridViewState& state, const QString& cshrtname)
{
    try {
        auto rows = jet::Recordset::create();
        rows->Open(QStringLiteral("select fldname,colhead,showrow from ") + FileFieldTable(ZIPFlag) +
                       QStringLiteral(" where cshrtname = '") + SqlValue(cshrtname) + QLatin1Char('\''),
                   DbCDAFFFILEFLD, jet::adOpenStatic, jet::adLockReadOnly);
        // Starts at 3 so the first ordinary field moves it to 4. A fixed field moves it only once
        // an ordinary field has taken a slot, so the rows GEOTYPE, EMP, GEO_ID, PAYANN put EMP in
        // slot 4 and PAYANN in slot 6.
        int counter = 3;
        for (; !rows->EOF(); rows->MoveNext()) {
            const QString key = rows->text(QStringLiteral("fldname")).trimmed().toUpper();
            auto field = jet::Recordset::create();
            field->Open(QStringLiteral("select fldname,colhead,stubfile,showrow from ") + TblFIELD +
                            QStringLiteral(" where fldname = '") + SqlValue(key) + QLatin1Char('\''),
                        DbFIELD, jet::adOpenStatic, jet::adLockReadOnly);
            // A catalogue field with no dictionary row is skipped without taking a slot number.
            if (field->EOF())
                continue;
            if (!isSet(field->value(QStringLiteral("showrow"))) && !isSet(rows->value(QStringLiteral("showrow"))))
                continue;
            const bool fixed = key == QLatin1String("GEOTYPE") || key == QLatin1String("GEOID") ||
                               key == QLatin1String("GEO_ID") || key == QLatin1String("NAICS2002");
            if (!fixed || counter > 3)
                ++counter;
            // The stub table is written first. The fixed fields take their lookup table in slots 1
            // to 3 instead. An ordinary slot keeps the stub table because assign is given a null
            // table.
            if (counter >= 4 && counter <= LastOrdinarySlot)
                state.FilterTable[counter] = StubTableOf(field->text(QStringLiteral("stubfile")));
            auto assign = [&](int slot, const QString& table) {
                state.FilterFld[slot] = key;
                state.FilterCaption[slot] = headingOrField(key);
                if (!table.isNull())
                    state.FilterTable[slot] = table;
            };
            if (key == QLatin1String("GEOTYPE")) {
                assign(1, TblVALIDVAL);
            } else if (key == QLatin1String("GEOID") || key == QLatin1String("GEO_ID")) {
                assign(2, TblGEOREF);
            } else if (key == QLatin1String("NAICS2002")) {
                assign(3, TblNAICS2002);
            } else if (counter <= LastOrdinarySlot) {
                assign(counter, QString());
            } else {
                // Each further field past slot 34 beeps and repeats the message; the loop goes on
                // to the end of the rows.
                QApplication::beep();
                ShowStatus(QStringLiteral("Too many fields have showrow checked!  Not all filter trees being generated"));
            }
        }
    } catch (const VbError& error) {
        ShowError(error);
    }
}

} // namespace nelbo
