#pragma once
// The catalogue clause of the search window: the condition over the catalogue of data files
// (DD_CDAFFFILE) that keeps every file matching the filters of the search selection. The
// program tree and the file list add it to their queries.

#include <QString>

namespace nelbo {

// Appends to WhereStr the test on the eighth character of cshrtname that names an island
// area (state codes 60, 66, 69, 72, 78); other codes append nothing. Returns WhereStr.
QString CheckIA(QString& WhereStr, short StNum);

// The clause's parts, each empty when it is not written.
QString GeographyPart(const QString& geoCode);
QString OtherDimensionPart(const QString& dataType);
// The query for the files that hold a data item.
QString DataItemFilesSQL(const QString& dataItem, const QString& fieldName);

// Builds frmDataSet02Selection.SQLWhere from the selection (geography, industry or product,
// other dimension, data item, history), parts joined by " and". A data item that no file
// holds admits no file. A product level that is not a product level is told in a message box.
// The data-item query's errors reach the caller.
void BuildSQLWhere();

} // namespace nelbo
