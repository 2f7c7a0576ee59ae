#pragma once
// The quick-report fillers: for the chosen topic, table and tree node they empty the
// report's table in the quick-report database (DbQuickRpt) and refill it from one published
// data file, leaving behind the number of rows written and, for the industry and product
// reports, the report title.
//
//   QuickFillState& state = ...;          // the window's fill state
//   QuickFillInput input{node, tableIndex, tableCaption};
//   if (FillGeoRpt(state, input) == FillResult::NotOpened) ... // turn Get Report off
//
// Errors are handled inside: a missing lookup key leaves that one column empty, and names whose
// dictionary could not be read show their codes; a damaged data file, or a write that the home
// folder refused, is said as such, any other error in the error box; either ends the fill with
// the rows written so far.

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "quickreports/quicktopics.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace nelbo {

// What the fillers read from and leave in the quick-reports window.
struct QuickFillState {
    QString CRRptName = SummaryReportName;
    QString DirName = QStringLiteral("Sector00/");
    QString ReportTitle = SummaryReportTitle;
    int RowCount = 0;             // rows written by the last fill
    QString DataFilePath;         // the data file of the current fill
    QString ProgPrefix;           // "TL" or "GR", set by the industry fill
    jet::ConnectionPtr cnQuick;   // the window's own data-file connection
    // Why names that the fills looked up could not be read (their dictionary could not be
    // opened), each with the names it kept out: the window says so. The codes stand in.
    QMap<QString, QStringList> unreadNames;
};

// The tree node a report is filled for.
struct QuickNode {
    QString tag;
    QString text;
    bool hasParent = false;
};

struct QuickFillInput {
    QuickNode node;
    int tableIndex = 0;   // cboTable's index, from 0
    QString tableCaption; // cboTable's text
};

enum class FillResult {
    Filled,    // the query ran to its end
    Stopped,   // nothing to report for the node (a root node)
    NotOpened, // the data file could not be opened
    Failed,    // an error ended the fill (shown already)
};

// One area, all industries down to the table's depth: GeoRpt (census) or GeoGRNRpt.
FillResult FillGeoRpt(QuickFillState& state, const QuickFillInput& input);
// One industry for the United States and the states: IndSmallRpt (census) or INDGRNRpt.
FillResult FillIndRpt(QuickFillState& state, const QuickFillInput& input);
// The product lines of an industry (prodByInd), or the industries or products of a product line.
FillResult FillProdRpt(QuickFillState& state, const QuickFillInput& input, bool prodByInd);

// Empties Struct and writes its one heading row with the table caption. Failures go to the caller.
void WriteStruct(const QString& caption);

// Copies value columns fldData1..count of the source row into the new report row, each made
// by CleanData from the value and its flag column flgData1..count. Failures go to the caller.
void FillData(const jet::RecordsetPtr& rs1, const jet::RecordsetPtr& rs2, int count, bool empFlag);

} // namespace nelbo
