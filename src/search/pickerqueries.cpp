/*
 * Builds the SQL text of the data-item and industry pickers by concatenation, passing every typed
 * value through LikeLiteral before it goes inside a quoted LIKE pattern.
 */
#include "search/pickerqueries.h"

#include "refdata/ddnames.h"
#include "refdata/sqltext.h"
#include "search/likepattern.h"

namespace nelbo {

QString FldItemsSQL(const QString& opType, const QString& startText)
{
    // The kind clause is chosen from opType alone and ignores its case, so "data" also selects
    // data items.
    const QString kind = opType.toUpper() == QLatin1String("DATA") ? QStringLiteral(" and FLDTYPE = 'D'")
                                                                    : QStringLiteral(" and FLDTYPE not in ('D','G','I','O')");
    return QLatin1String("Select FLDNAME as [Field Name], LONGNAME as [Fields Description] from ") + TblFIELD +
           QLatin1String(" where FLDNAME like '") + LikeLiteral(startText) + QLatin1String("%'") + kind +
           QLatin1String(" order by FLDNAME");
}

QString ProdGridSQL(const QString& searchText, const QString& searchType, const QString& table, const QString& column)
{
    // Only the exact upper-case "TEXT" takes the synonym branch; any other searchType searches
    // codes. Here the text may stand anywhere in the synonym (% on both sides), and only synonyms
    // filed under the same code column are kept.
    if (searchType == QLatin1String("TEXT")) {
        const QString& syn = TblVALSYN;
        return QLatin1String("SELECT ") + table + QLatin1String(".short_ttl as [Naics Synonym], ") + table +
               QLatin1Char('.') + column + QLatin1String(" as [Naics Code], ") + syn +
               QLatin1String(".val_synonym as [2002 Naics Description] from ") + syn + QLatin1String(" LEFT JOIN ") +
               table + QLatin1String(" ON ") + syn + QLatin1String(".code = ") + table + QLatin1Char('.') + column +
               QLatin1String(" where ") + syn + QLatin1String(".VAL_SYNONYM like '%") + LikeLiteral(searchText) +
               QLatin1String("%' and ") + syn + QLatin1String(".fldname = '") + SqlValue(column) +
               QLatin1String("' order by ") + syn + QLatin1String(".code");
    }
    // The code search is a prefix match: "23" finds every code that starts with 23. The table and
    // column are used as identifiers exactly as given.
    return QLatin1String("SELECT short_ttl as [Naics Synonym], ") + column +
           QLatin1String(" as [Naics Code], long_ttl as [2002 Naics Description] from ") + table + QLatin1String(" where ") +
           column + QLatin1String(" like '") + LikeLiteral(searchText) + QLatin1String("%' order by ") + column;
}

} // namespace nelbo
