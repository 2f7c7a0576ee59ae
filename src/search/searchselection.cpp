/*
 * Folds sector codes into the code the selection keeps, and clears the shared search selection's
 * filter values back to "any". The clearing also reaches the shell's ProgCode.
 */
#include "search/searchselection.h"

#include "shell/searchstate.h"

namespace nelbo {

// Only "32", "33", "45" and "49" change. For example, "33" gives "31", while "31", "44" or an
// empty sector come back unchanged.
QString FoldSector(const QString& sector)
{
    if (sector == QLatin1String("32") || sector == QLatin1String("33"))
        return QStringLiteral("31");
    if (sector == QLatin1String("45"))
        return QStringLiteral("44");
    if (sector == QLatin1String("49"))
        return QStringLiteral("48");
    return sector;
}

void DataSet02Selection::setSector(const QString& sector)
{
    m_sector = FoldSector(sector);
}

void DataSet02Selection::resetFilters()
{
    GeoCode.clear();
    GeoCodeLabel = QStringLiteral("Any Geographic Area");
    IndCode.clear();
    IndCodeLabel = QStringLiteral("Any Industry or Product");
    DataItem.clear();
    DataItemLabel = QStringLiteral("Any Data Item");
    FldTypeCode.clear();
    dataType.clear();
    DataTypeLabel = QStringLiteral("Any Other Dimensions");
    SQLWhere.clear();
    CRSQLWhere.clear();
    // ProgCode is kept in the shell's state and not in this object, so a filter reset also clears
    // the programmes that the main window reads.
    frmDataSet02State.ProgCode.clear();
    NaicsLevel = 0;
    FilterSector.clear();
    FilterProgCode.clear();
}

} // namespace nelbo
