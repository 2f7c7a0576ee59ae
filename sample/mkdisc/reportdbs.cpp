/*
 * Builds the report databases in the Auxil folder: one of quick-report tables, availability
 * databases by geography and by industry and product detail, and a contacts database for each
 * edition. writeReportDatabases picks which writers to call from the editions given and returns
 * the database paths in the order written. Each writer opens a DiscDatabase, creates and fills its
 * tables through TableWriter objects, closes it and returns its path. Every TableWriter that
 * receives rows sits in an inner scope that ends before db.close(). The availability writer also
 * reads survey.txt for programme names and walks the catalogue entries of each edition.
 */
#include "reportdbs.h"

#include "discdb.h"
#include "sourcetext.h"

#include <QDir>
#include <QMap>

namespace nelbo::mkdisc {

namespace {

// Makes count text columns of width 50, numbered from 1, so dataColumns(3) gives fldData1,
// fldData2 and fldData3; a count of 0 or less gives none.
QList<Column> dataColumns(int count)
{
    QList<Column> columns;
    for (int i = 1; i <= count; ++i)
        columns.append(text(QStringLiteral("fldData%1").arg(i), 50));
    return columns;
}

// These helpers give the columns that several report tables share the same name and width; each
// call returns a new Column.
Column geography() { return text(QStringLiteral("GEOGRAPHY"), 255); }
Column population() { return text(QStringLiteral("POPULATION"), 50); }
Column footnoteFlag() { return yesNo(QStringLiteral("SHOWFOOTNOTEFLAG")); }
Column code() { return text(QStringLiteral("Code"), 20); }
Column description() { return text(QStringLiteral("Desc"), 255); }

// One row of the QuickRpt table. reports holds one report table or two separated by ", ", and
// dataFile is a path with backslash separators.
struct Topic {
    QString name, reports, tables, dataFile;
};

// The quick-report topics, their report tables, table captions and source files.
const QList<Topic>& topics()
{
    // A function-local static, built on the first call; its order fixes each topic's TopicNo,
    // counting from 0.
    static const QList<Topic> list = {
        {QStringLiteral("Geography (Tollaby)"), QStringLiteral("GeoRpt"), QStringLiteral("Tables 1 to 4: by sector to US industry"), QStringLiteral("Sector00\\TL0200A1")},
        {QStringLiteral("Geography (Grennick)"), QStringLiteral("GeoGRNRpt"), QStringLiteral("Tables 1 to 3: by ownership group and sector"), QStringLiteral("GRN\\GR0200A1")},
        {QStringLiteral("NAICS Industry (Tollaby)"), QStringLiteral("IndSmallRpt"), QStringLiteral("Table 1: the U.S. and states"), QStringLiteral("Sector00\\TL0200A1")},
        {QStringLiteral("NAICS Industry (Grennick)"), QStringLiteral("INDGRNRpt"), QStringLiteral("Table 1: the U.S. and states"), QStringLiteral("GRN\\GR0200A1")},
        {QStringLiteral("Products by Industry (Except Manufacturing, Mining and Construction)"), QStringLiteral("ProdIndRpt, ProdInd2Rpt"),
         QStringLiteral("Table 1: the United States; Table 2: the states"), QStringLiteral("Sector00\\TL0200SL1")},
        {QStringLiteral("Industry by Products (Manufacturing and Mining Sectors)"), QStringLiteral("ManMinRpt, ManMin2Rpt"),
         QStringLiteral("Table 1: product statistics; Table 2: by state"), QStringLiteral("Sector00\\TL0200SL1")},
        {QStringLiteral("Industry by Products (Wholesale, Retail, and Accommodation and Food Services Sectors)"), QStringLiteral("IndProdRpt, IndProd2Rpt"),
         QStringLiteral("Table 1: the United States; Table 2: the states"), QStringLiteral("Sector00\\TL0200SL1")},
        {QStringLiteral("Industry by Products (All Other Sectors (Except Construction))"), QStringLiteral("IndProdRpt, IndProd2Rpt"),
         QStringLiteral("Table 1: the United States; Table 2: the states"), QStringLiteral("Sector00\\TL0200SL1")},
    };
    return list;
}

QString writeQuickReports(const QString& auxil)
{
    // The file name is fixed, so repeated calls write the same path in auxil.
    DiscDatabase db(QDir(auxil).filePath(QStringLiteral("QuickRpt.mdb")));
    // Each report table has its descriptive columns first and its fldData columns last; GeoRpt,
    // for example, has five text columns and then fldData1 to fldData4, nine in all.
    const QList<std::pair<QString, QList<Column>>> tables = {
        {QStringLiteral("GeoRpt"), QList<Column>{geography(), population(), text(QStringLiteral("NAICS2002"), 10), text(QStringLiteral("NAICSDesc"), 255),
                                                 text(QStringLiteral("TYPE"), 10)} + dataColumns(4)},
        {QStringLiteral("GeoGRNRpt"), QList<Column>{geography(), population(), text(QStringLiteral("NAICS2002"), 10), text(QStringLiteral("NAICSDesc"), 255),
                                                    text(QStringLiteral("RACE_GROUP"), 100), text(QStringLiteral("TYPE"), 10)} + dataColumns(5)},
        {QStringLiteral("IndSmallRpt"), QList<Column>{footnoteFlag(), geography(), population()} + dataColumns(4)},
        {QStringLiteral("INDGRNRpt"), QList<Column>{geography(), population(), text(QStringLiteral("RACE_GROUP"), 100)} + dataColumns(5)},
        {QStringLiteral("ProdIndRpt"), QList<Column>{footnoteFlag(), code(), description()} + dataColumns(2)},
        {QStringLiteral("ProdInd2Rpt"), QList<Column>{footnoteFlag(), geography(), code(), description()} + dataColumns(2)},
        {QStringLiteral("ManMinRpt"), QList<Column>{code(), description(), text(QStringLiteral("Units"), 100)} + dataColumns(3)},
        {QStringLiteral("ManMin2Rpt"), QList<Column>{geography(), code(), description()} + dataColumns(1)},
        {QStringLiteral("IndProdRpt"), QList<Column>{code(), description()} + dataColumns(2)},
        {QStringLiteral("IndProd2Rpt"), QList<Column>{geography(), code(), description()} + dataColumns(2)},
    };
    // The TableWriter each call returns is dropped, so these ten tables are left empty.
    for (const auto& [name, columns] : tables)
        db.createTable(name, columns);
    {
        // Struct holds TITLE, SUBTITLE and TABLE, then the 17 item columns below, 20 columns in
        // all.
        QList<Column> columns = {text(QStringLiteral("TITLE"), 255), text(QStringLiteral("SUBTITLE"), 50), text(QStringLiteral("TABLE"), 255)};
        for (const char* name : {"CODE", "ESTAB", "RCPTOT", "VALU", "VALUNEW", "VALUALT", "VALUMR", "TAXIND", "GROUP", "FIRMS", "FIRMSE",
                                 "RCPTOTE", "PSCODE", "UNITS", "COMPANY", "PRODQSHP", "PRODVAL"})
            columns.append(text(QString::fromLatin1(name), 50));
        TableWriter table = db.createTable(QStringLiteral("Struct"), columns);
        // Only the title is set. The row is padded with nulls to the column count, so its 3 given
        // values plus 17 nulls fill the 20 columns.
        QVariantList row{QStringLiteral("Summary Quick Report"), QVariant(), QVariant()};
        while (row.size() < columns.size())
            row.append(QVariant());
        table.add(row);
    }
    {
        // The summary report's table: what each topic reports and from which data file.
        TableWriter table = db.createTable(QStringLiteral("QuickRpt"), {shortInt(QStringLiteral("TopicNo")), text(QStringLiteral("Topic"), 100),
                                                                        text(QStringLiteral("ReportTables"), 50), text(QStringLiteral("Tables"), 255),
                                                                        text(QStringLiteral("DataFile"), 50)});
        // TopicNo is the topic's index in topics(), so the eight topics are numbered 0 to 7.
        for (int i = 0; i < topics().size(); ++i) {
            const Topic& topic = topics().at(i);
            table.add({i, topic.name, topic.reports, topic.tables, topic.dataFile});
        }
    }
    db.close();
    return db.path();
}

// A detail level: code and name are written as LevelCode and LevelName, and flag is what a
// catalogue entry must have, through has(), for the level to count as available.
struct Level {
    QString code, name, flag;
};

// Writes AvailGeo.mdb when byGeography is true and AvailInd.mdb otherwise. There is one row per
// data file and per level: 13 geographic levels or 10 industry and product levels. A data file
// flagged only "us" and "st" gets 13 rows in AvailGeo, and two of them are marked available unless
// its progress is "3".
QString writeAvailability(const DiscSources& sources, const QList<Edition>& editions, const QString& auxil, bool byGeography)
{
    static const QList<Level> geographicLevels = {
        {QStringLiteral("01"), QStringLiteral("United States"), QStringLiteral("us")},
        {QStringLiteral("02"), QStringLiteral("States"), QStringLiteral("st")},
        {QStringLiteral("03"), QStringLiteral("Counties"), QStringLiteral("cnty")},
        {QStringLiteral("04"), QStringLiteral("Consolidated cities"), QStringLiteral("cons")},
        {QStringLiteral("05"), QStringLiteral("Places"), QStringLiteral("place")},
        {QStringLiteral("07"), QStringLiteral("Combined statistical areas"), QStringLiteral("csa")},
        {QStringLiteral("08"), QStringLiteral("Metropolitan statistical areas"), QStringLiteral("mesa")},
        {QStringLiteral("09"), QStringLiteral("Micropolitan statistical areas"), QStringLiteral("misa")},
        {QStringLiteral("10"), QStringLiteral("Metropolitan divisions"), QStringLiteral("md")},
        {QStringLiteral("12"), QStringLiteral("Regions"), QStringLiteral("cenregion")},
        {QStringLiteral("13"), QStringLiteral("Commercial regions"), QStringLiteral("comregion")},
        {QStringLiteral("14"), QStringLiteral("ZIP code areas"), QStringLiteral("zip")},
        {QStringLiteral("OA"), QStringLiteral("Offshore areas"), QStringLiteral("off")},
    };
    static const QList<Level> industryLevels = {
        {QStringLiteral("N2"), QStringLiteral("Sectors (2-digit)"), QStringLiteral("n2")},
        {QStringLiteral("N3"), QStringLiteral("Subsectors (3-digit)"), QStringLiteral("n3")},
        {QStringLiteral("N4"), QStringLiteral("Industry groups (4-digit)"), QStringLiteral("n4")},
        {QStringLiteral("N5"), QStringLiteral("Industries (5-digit)"), QStringLiteral("n5")},
        {QStringLiteral("N6"), QStringLiteral("US industries (6-digit)"), QStringLiteral("n6")},
        {QStringLiteral("P5"), QStringLiteral("Product lines (5-digit)"), QStringLiteral("p5")},
        {QStringLiteral("P6"), QStringLiteral("Product classes (6-digit)"), QStringLiteral("p6")},
        {QStringLiteral("P7"), QStringLiteral("Products (7-digit)"), QStringLiteral("p7")},
        {QStringLiteral("P8"), QStringLiteral("Products (8-digit)"), QStringLiteral("p8")},
        {QStringLiteral("P10"), QStringLiteral("Products (10-digit)"), QStringLiteral("p10")},
    };
    // Maps a programme code (field 1) to its name (field 2). Lines need at least 6 fields, and a
    // repeated code keeps the last name. A programme absent from survey.txt gets an empty
    // ProgramName through value().
    QMap<QString, QString> programmes;
    for (const Record& record : readSource(QStringLiteral("survey.txt"), 6))
        programmes.insert(record.at(1), record.at(2));

    // The stem names both the database file and its only table.
    const QString stem = byGeography ? QStringLiteral("AvailGeo") : QStringLiteral("AvailInd");
    DiscDatabase db(QDir(auxil).filePath(stem + QStringLiteral(".mdb")));
    {
        TableWriter table = db.createTable(stem, {text(QStringLiteral("Program"), 2), text(QStringLiteral("ProgramName"), 100),
                                                  text(QStringLiteral("Sector"), 2), text(QStringLiteral("Series"), 2),
                                                  text(QStringLiteral("cshrtname"), 20), text(QStringLiteral("FileTitle"), 255),
                                                  text(QStringLiteral("Progress"), 1), text(QStringLiteral("LevelCode"), 3),
                                                  text(QStringLiteral("LevelName"), 100), yesNo(QStringLiteral("Available"))});
        // Holds the cshrtname values already written. A data file listed under several editions is
        // written once, with the values of the first edition in the editions list that lists it.
        QSet<QString> done;
        for (const Edition edition : editions) {
            for (const CatalogueEntry* entry : sources.catalogue.entries(edition)) {
                if (done.contains(entry->cshrtname))
                    continue;
                done.insert(entry->cshrtname);
                // FileTitle is longname from its third colon-separated section to the end,
                // trimmed, so "x:y: Retail trade" gives "Retail trade". A longname with fewer than
                // two colons gives an empty title.
                const QString title = entry->longname.section(QLatin1Char(':'), 2).trimmed();
                for (const Level& level : byGeography ? geographicLevels : industryLevels)
                    table.add({entry->program, programmes.value(entry->program), entry->sector, entry->series, entry->cshrtname, title,
                               entry->progress, level.code, level.name, yn(entry->has(level.flag) && entry->progress != QLatin1String("3"))});
            }
        }
    }
    db.close();
    return db.path();
}

// The second edition writes DD_SURVINSTCOMMVKD, and every other edition writes DD_SURVINSTCOMM;
// the file and its table share that name. Only contacts.txt lines whose field 0 reads as 2 or 1
// are copied, respectively. A non-numeric field reads as 0, so such a line matches neither. Lines
// need 7 fields, and fields 1 to 6 are copied in order.
QString writeContacts(const QString& auxil, Edition edition)
{
    const QString name = edition == Edition::Second ? QStringLiteral("DD_SURVINSTCOMMVKD") : QStringLiteral("DD_SURVINSTCOMM");
    const int wanted = edition == Edition::Second ? 2 : 1;
    DiscDatabase db(QDir(auxil).filePath(name + QStringLiteral(".mdb")));
    {
        TableWriter table = db.createTable(name, {text(QStringLiteral("Program"), 2), text(QStringLiteral("Sector"), 2), text(QStringLiteral("Subject"), 100),
                                                  text(QStringLiteral("Contact"), 100), text(QStringLiteral("Phone"), 20), text(QStringLiteral("Email"), 100)});
        for (const Record& record : readSource(QStringLiteral("contacts.txt"), 7))
            if (record.at(0).toInt() == wanted)
                table.add({record.at(1), record.at(2), record.at(3), record.at(4), record.at(5), record.at(6)});
    }
    db.close();
    return db.path();
}

} // namespace

// The first and zip editions share one quick-report database and the first edition's contacts, so
// these are written once when either is asked for. The second edition's contacts are written only
// for the second edition. Both availability databases are always written and cover every edition
// given. With an empty editions list they hold no rows.
QStringList writeReportDatabases(const DiscSources& sources, const QList<Edition>& editions, const QString& auxil)
{
    QStringList written;
    const bool firstOrZip = editions.contains(Edition::First) || editions.contains(Edition::Zip);
    if (firstOrZip) {
        written << writeQuickReports(auxil);
        written << writeContacts(auxil, Edition::First);
    }
    if (editions.contains(Edition::Second))
        written << writeContacts(auxil, Edition::Second);
    written << writeAvailability(sources, editions, auxil, true);
    written << writeAvailability(sources, editions, auxil, false);
    return written;
}

} // namespace nelbo::mkdisc
