#pragma once
// Which report designer a report name chooses, and where its tables are: the quick reports
// over the quick-report database, and the contacts, file-list and file-description reports
// over the dictionaries. Names compare without regard to case.

#include "platform/report/reportdesign.h"

#include <QString>

#include <memory>

namespace nelbo {

using ReportDesignPtr = std::shared_ptr<report::ReportDesign>;

// A new designer of a quick report ("GeoRpt" gives ICRGeo, "QuickRpt" the summary report);
// none for a name outside them.
ReportDesignPtr NewQuickDesigner(const QString& reportName);
// The reports whose viewer shows the group tree (the business owners' geography report).
bool QuickReportShowsGroupTree(const QString& reportName);
// Points every table of a quick report at the quick-report database: two for the geography
// reports, one for the others.
void LocateQuickReport(report::ReportDesign& design);

// The report of the file-information window, its tables located and its record selection
// formula set: "CONTACTS"/"CONTACTSVKD" (all contacts), "FILEINFO"/"FILEINFOVKD" (the
// files that crSqlWhere selects), any other name a data file's short name (its description).
// Raises 5 for a formula that does not parse.
ReportDesignPtr NewFileInfoReport(const QString& reportName, const QString& crSqlWhere);
// The record selection formula of a data file's description.
QString FileDescFormula(const QString& shortName);

// The programme letters of a quoted programme list: characters 2 and 3 ("'TL','GR'" gives TL).
QString ProgramLetters(const QString& program);

} // namespace nelbo
