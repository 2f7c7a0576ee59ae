#pragma once
// The source queries of the quick-report fillers and the texts they write: the SQL over the
// census, business-owners and product-line data files, and a value's printed form.

#include <QString>
#include <QVariant>

namespace nelbo {

// The geography report's query for one area (its GEO_ID) down to the NAICS depth of the chosen
// table. Prefix "TL": tables 0 to 3; "GR": tables 0 to 2. Raises 5 for a table outside these.
QString GeoRptSQL(const QString& prefix, const QString& geoId, int tableIndex);
// The number of value columns of a geography or industry report of the prefix: 4 or 5.
int AreaReportValueColumns(const QString& prefix);

// The industry report's query for one NAICS code, the United States and the states.
QString IndRptSQL(const QString& prefix, const QString& code);

// The industry code of an industry node: its caption up to and including the first blank,
// trimmed ("481 Air transportation" gives "481"; a caption without a blank is taken whole).
QString IndustryCodeOfCaption(const QString& caption);

// The columns of the product-line data file that a product report keys on and lists.
struct ProdColumns {
    QString key;  // the column the selected node's code is matched against
    QString list; // the column whose codes the report lists
};
ProdColumns ProdRptColumns(bool prodByInd);

// The product report's query (report names compared without regard to case); raises 5 for a
// name that is not one of the six product reports.
QString ProdRptSQL(const QString& reportName, bool prodByInd, const QString& key);
// The number of value columns the report's rows carry (ManMin2Rpt: 1).
int ProdRptValueColumns(const QString& reportName);

// The text a report prints for a value and its flag. The four letters p, q, r and s follow the
// whole number; an empty or blank flag prints the number alone; any other flag prints in place
// of the value: as itself, or with empFlag as its employment-size class where it names one. A
// Null value prints as its flag (empty when it has none).
QString CleanData(const QVariant& value, const QString& flag, bool empFlag);

} // namespace nelbo
