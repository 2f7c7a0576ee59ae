/*
 * Keeps the quick-report topics as one fixed table built once. List order is the topic index the
 * window uses. QuickTopicIndex and SecondTableReport search that table. The other functions are
 * fixed rules, data-file path builders and message texts that the quick-reports window and the
 * fillers share.
 */
#include "quickreports/quicktopics.h"

namespace nelbo {

const QList<QuickTopic>& QuickTopics()
{
    // The two data folders; every topic uses one of them.
    static const QString census = QStringLiteral("Sector00/");
    static const QString owners = QStringLiteral("GRN/");
    // Shared by the last two topics, which differ only in their text and whether they turn Detach
    // Report on.
    static const QStringList industryByProduct = {
        QStringLiteral("Table 1: Industries by Product Line for the United States: 2002"),
        QStringLiteral("Table 2: Industries by Product Line for the States: 2002"),
    };
    // A function-local static, built on the first call; the reference returned stays valid for the
    // rest of the program.
    static const QList<QuickTopic> topics = {
        {QStringLiteral("Geography (Tollaby)"), QStringLiteral("GeoRpt"), QStringLiteral("GeoRpt"), census, true,
         {QStringLiteral("Table 1: Selected Statistics by Business Sector: 2002"),
          QStringLiteral("Table 2: Selected Statistics by Business Sector and Sub-Sector: 2002"),
          QStringLiteral("Table 3: Selected Statistics by Sector, Sub-Sector, and Industry Group: 2002"),
          QStringLiteral("Table 4: Selected Statistics by Sector, Sub-Sector, Industry Group, NAICS Industry, and US "
                         "Industry: 2002")}},
        {QStringLiteral("Geography (Grennick)"), QStringLiteral("GeoGRNRpt"), QStringLiteral("GeoGRNRpt"), owners, false,
         {QStringLiteral("Table 1: Selected Statistics for Minority-and Women-Owned Businesses: 2002"),
          QStringLiteral("Table 2: Selected Statistics for Minority-and Women-Owned Businesses by Business Sector: 2002"),
          QStringLiteral("Table 3: Selected Statistics for Minority-and Women-Owned Businesses by Business Sector and "
                         "Sub-Sector: 2002")}},
        {QStringLiteral("NAICS Industry (Tollaby)"), QStringLiteral("IndSmallRpt"), QStringLiteral("IndSmallRpt"), census,
         true, {QStringLiteral("Table 1: Selected Industry Statistics for the U.S. and States: 2002")}},
        {QStringLiteral("NAICS Industry (Grennick)"), QStringLiteral("INDGRNRpt"), QStringLiteral("INDGRNRpt"), owners,
         false,
         {QStringLiteral("Table 1: Selected Statistics for Minority- and Women-Owned Businesses for the U.S. and "
                         "States: 2002")}},
        {QStringLiteral("Products by Industry (Except Manufacturing, Mining and Construction)"), QStringLiteral("ProdIndRpt"),
         QStringLiteral("ProdInd2Rpt"), census, true,
         {QStringLiteral("Table 1: Products Lines by Industry for the United States: 2002"),
          QStringLiteral("Table 2: Products Lines by Industry for the States: 2002")}},
        {QStringLiteral("Industry by Products (Manufacturing and Mining Sectors)"), QStringLiteral("ManMinRpt"),
         QStringLiteral("ManMin2Rpt"), census, true,
         {QStringLiteral("Table 1: Products Statistics: 2002"), QStringLiteral("Table 2: Products Statistics by State: 2002")}},
        {QStringLiteral("Industry by Products (Wholesale, Retail, and Accommodation and Food Services Sectors)"),
         QStringLiteral("IndProdRpt"), QStringLiteral("IndProd2Rpt"), census, false, industryByProduct},
        {QStringLiteral("Industry by Products (All Other Sectors (Except Construction))"), QStringLiteral("IndProdRpt"),
         QStringLiteral("IndProd2Rpt"), census, true, industryByProduct},
    };
    return topics;
}

int QuickTopicIndex(const QString& topicText)
{
    // Both sides are upper-cased, so letter case never matters. All eight texts differ, so at most
    // one topic matches.
    const QString upper = topicText.toUpper();
    const QList<QuickTopic>& topics = QuickTopics();
    for (int i = 0; i < topics.size(); ++i)
        if (topics.at(i).text.toUpper() == upper)
            return i;
    return -1;
}

QString SecondTableReport(const QString& reportName)
{
    // Only report is compared, so a second-table name such as "ManMin2Rpt" comes back unchanged. A
    // one-table topic gives its own name, since its report2 equals report. IndProdRpt appears
    // twice, but both entries give the same answer.
    for (const QuickTopic& topic : QuickTopics())
        if (topic.report.compare(reportName, Qt::CaseInsensitive) == 0)
            return topic.report2;
    return reportName;
}

bool IsQuickGroupName(const QString& caption)
{
    // The list is in upper case and only exact matches count, so "States " with a trailing blank
    // is not a group.
    static const QStringList groups = {
        QStringLiteral("GEOGRAPHY (TOLLABY)"), QStringLiteral("STATES"), QStringLiteral("REGIONS"),
        QStringLiteral("METROPOLITAN AREAS"), QStringLiteral("COUNTIES"), QStringLiteral("PLACES"),
        QStringLiteral("PLACE"), QStringLiteral("COMBINED STATISTICAL AREAS"),
        QStringLiteral("METROPOLITAN STATISTICAL AREAS"), QStringLiteral("MICROPOLITAN STATISTICAL AREAS"),
        QStringLiteral("METROPOLITAN DIVISIONS"), QStringLiteral("ISLAND AREAS"), QStringLiteral("MUNICIPIOS"),
    };
    return groups.contains(caption.toUpper());
}

QString QuickProgramPrefix(const QString& dirName)
{
    // For example, "grn/" gives "GR", while "Sector00/" and an empty folder give "TL".
    return dirName.left(2).toUpper() == QLatin1String("GR") ? QStringLiteral("GR") : QStringLiteral("TL");
}

QString QuickAreaDataFile(const QString& dataPath, const QString& dirName, const QString& prefix)
{
    // No separators are added: dataPath and dirName must each end in one. For example, "D/" +
    // "Sector00/" + "TL" gives "D/Sector00/TL0200A1.mdb".
    return dataPath + dirName + prefix + QStringLiteral("0200A1.mdb");
}

QString QuickProductDataFile(const QString& dataPath)
{
    // The product file always sits in Sector00, whatever the topic's folder is.
    return dataPath + QuickProductDataStem + QStringLiteral(".mdb");
}

bool ShowFootnoteFlag(const QString& nodeTag)
{
    // An exact string match: only "48-49" and the air-transportation chain down to "481111"
    // qualify.
    static const QStringList codes = {QStringLiteral("48-49"), QStringLiteral("481"), QStringLiteral("4811"),
                                      QStringLiteral("48111"), QStringLiteral("481111")};
    return codes.contains(nodeTag);
}

QString CodeTitle(const QString& code, const QString& title)
{
    // For example, "481" and "Air transportation" give "481, Air transportation".
    return code + QStringLiteral(", ") + title;
}

QString NodeNotAvailableMessage(const QString& nodeText)
{
    return nodeText
           + QStringLiteral(" is not yet available.  Please review the Data Availability tables under the Information menu.");
}

} // namespace nelbo
