#pragma once
// The quick-report topics: their texts, report tables, table captions, data folders and the
// rules the quick-reports window applies to them, as plain data and functions.

#include <QString>
#include <QStringList>

namespace nelbo {

struct QuickTopic {
    QString text;        // the item of the topic list
    QString report;      // CRRptName of the first table
    QString report2;     // CRRptName of the second table (the same as report where there is none)
    QString dirName;     // data sub-folder of the topic ("Sector00/" or "GRN/")
    bool detachOn;       // choosing the topic turns Detach Report on
    QStringList tables;  // the captions of cboTable
};

// The eight topics in list order; the index is the topic index.
const QList<QuickTopic>& QuickTopics();

// The topic index of a topic text, compared in upper case; -1 for any other text.
int QuickTopicIndex(const QString& topicText);

// The report of the second table of a report ("IndProdRpt" gives "IndProd2Rpt"); any other
// name is given back unchanged.
QString SecondTableReport(const QString& reportName);

// Whether a node caption stands for a group of the trees rather than a reportable item.
bool IsQuickGroupName(const QString& caption);

// "GR" when the folder begins with "GR" (any letter case), else "TL".
QString QuickProgramPrefix(const QString& dirName);

// DataPath + dirName + prefix + "0200A1.mdb": the data file of the geography and industry topics.
QString QuickAreaDataFile(const QString& dataPath, const QString& dirName, const QString& prefix);

// The folder and stem of the product topics' data file, and its full path.
inline const QString QuickProductDataStem = QStringLiteral("Sector00/TL0200SL1");
QString QuickProductDataFile(const QString& dataPath);

// The industry codes whose reports carry the air-transportation footnote.
bool ShowFootnoteFlag(const QString& nodeTag);

// "code, title": the title of an industry or product report.
QString CodeTitle(const QString& code, const QString& title);

inline const QString SummaryReportName = QStringLiteral("QuickRpt");
inline const QString SummaryReportTitle = QStringLiteral("Summary Quick Report");

// The messages of the window.
inline const QString SelectItemMessage = QStringLiteral("You must select an item!");
inline const QString SelectIndustryMessage = QStringLiteral("You must select an Industry!");
inline const QString UnknownTopicMessage = QStringLiteral("Unknown TOPIC");
inline const QString DataNotAvailableMessage = QStringLiteral(
    "The data you are interested in is not yet available.  Please review the Data Availability tables under the "
    "Information menu.");
// The node's text followed by the not-yet-available sentence.
QString NodeNotAvailableMessage(const QString& nodeText);

} // namespace nelbo
