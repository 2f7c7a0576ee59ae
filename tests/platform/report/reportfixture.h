/*
 * Builds two Jet databases for report tests, a report design that reads them, and helpers that
 * read rendered pages back as text. A test calls makeCatalogue, which writes both files through
 * openForWriting and returns their paths; it then constructs FileListReport and passes it to
 * locate, so the design's three tables read from the right files. After rendering, pageTexts or
 * allTexts turn the pages into lines for comparison. The indexes locate uses line up with the
 * constructor's addTable calls: Files and Heading live in Files.mdb, Programs in Programs.mdb.
 */
#pragma once
// A small catalogue of data files in two databases, and a file-list report over it: the
// example of how a report design is written.

#include "platform/jet/catalog.h"
#include "platform/jet/connection.h"
#include "platform/report/reportdesign.h"
#include "platform/report/reportpages.h"
#include "vberrorcheck.h"

#include <QStringList>

namespace nelbo::test {

// Paths of the two database files makeCatalogue writes, both built from the folder it is given.
struct CatalogueFixture {
    QString files;    // Files.mdb: table Files, and the one-row table Heading
    QString programs; // Programs.mdb: table Programs
};

// Creates a new database at path, then opens a connection to it with no mode given, so the caller
// can create tables and insert rows; the caller closes it.
inline jet::ConnectionPtr openForWriting(const QString& path)
{
    jet::CreateDatabase(path);
    auto conn = jet::Connection::create();
    conn->Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + QLatin1Char(';'));
    return conn;
}

// `perSector` files in each of the sectors 21, 22 and 23 of the programmes TL and GR, their
// establishments 10, 20, 30 ... in order and their receipts a tenth of that in thousands;
// a programme GX that Programs does not know has one file.
inline CatalogueFixture makeCatalogue(const QString& folder, int perSector = 2)
{
    using jet::ColumnDef;
    // Both paths are fixed names under folder, so a second call with the same folder writes to the
    // same files.
    CatalogueFixture fixture{folder + QStringLiteral("/Files.mdb"), folder + QStringLiteral("/Programs.mdb")};
    {
        auto conn = openForWriting(fixture.files);
        // program and sector are two characters wide, enough for codes such as TL and 23.
        jet::CreateTable(conn, QStringLiteral("Files"),
                         {ColumnDef{QStringLiteral("program"), jet::adVarWChar, 2}, ColumnDef{QStringLiteral("sector"), jet::adVarWChar, 2},
                          ColumnDef{QStringLiteral("cshrtname"), jet::adVarWChar, 20}, ColumnDef{QStringLiteral("longname"), jet::adVarWChar, 255},
                          ColumnDef{QStringLiteral("estab"), jet::adInteger}, ColumnDef{QStringLiteral("receipts"), jet::adDouble},
                          ColumnDef{QStringLiteral("progress"), jet::adVarWChar, 1}});
        // One statement for all rows: a disc write per row would make the tests slow.
        QStringList rows;
        // n counts rows across every programme and sector, so estab and receipts keep rising
        // through the table. With perSector 2, the first row (TL, 23, file 1) has n = 1, estab 10
        // and receipts 1.5; the twelfth (GR, 22, file 2) has estab 120 and receipts 18.
        int n = 0;
        for (const char* program : {"TL", "GR"}) {
            for (const char* sector : {"23", "21", "22"}) { // stored out of order: the report sorts
                for (int i = 1; i <= perSector; ++i) {
                    ++n;
                    // The first arg fills %1 and %2, and the padded index fills %3, so cshrtname
                    // is programme, sector and a two-digit file number, such as TL2301. progress
                    // is 3 for every third file of a sector and 1 otherwise; with perSector 2
                    // every row gets 1.
                    rows.append(QStringLiteral("('%1', '%2', '%1%2%3', '%4', %5, %6, '%7')")
                                    .arg(QLatin1String(program), QLatin1String(sector))
                                    .arg(i, 2, 10, QLatin1Char('0'))
                                    .arg(QStringLiteral("Selected statistics of sector %1, file %2 of the series").arg(QLatin1String(sector)).arg(i))
                                    .arg(n * 10)
                                    .arg(n * 1.5)
                                    .arg(i % 3 == 0 ? 3 : 1));
                }
            }
        }
        // The doubled apostrophes write one quote each inside the SQL literal, so longname reads
        // O'Hare's file.
        rows.append(QStringLiteral("('GX', '21', 'GX2101', 'O''Hare''s file', 5, 0.5, '1')"));
        conn->Execute(QStringLiteral("insert into Files values ") + rows.join(QStringLiteral(", ")));
        // A one-row table whose only column is named TABLE; the report header shows its value
        // under the title.
        jet::CreateTable(conn, QStringLiteral("Heading"), {ColumnDef{QStringLiteral("TABLE"), jet::adVarWChar, 255}});
        conn->Execute(QStringLiteral("insert into Heading values ('Table 1: Files by programme and sector')"));
        conn->Close();
    }
    {
        auto conn = openForWriting(fixture.programs);
        jet::CreateTable(conn, QStringLiteral("Programs"),
                         {ColumnDef{QStringLiteral("Program"), jet::adVarWChar, 2}, ColumnDef{QStringLiteral("ProgramName"), jet::adVarWChar, 100}});
        conn->Execute(QStringLiteral("insert into Programs values ('tl', '2002 Tollaby')")); // matched without regard to case
        conn->Execute(QStringLiteral("insert into Programs values ('GR', 'Grennick Survey of Business Owners')"));
        conn->Close();
    }
    return fixture;
}

// The list of files: grouped by programme (with its name from the second database) and by
// sector, establishments and receipts summed per group and in all, a running count, the
// title and the heading table on top and page numbers at the foot.
class FileListReport : public report::ReportDesign {
public:
    FileListReport()
    {
        using namespace report;
        addTable(QStringLiteral("Files"));
        // Programs joins Files through the column pair program and Program.
        addTable(QStringLiteral("Programs"), {{QStringLiteral("program"), QStringLiteral("Program")}});
        addTable(QStringLiteral("Heading"));
        // cshrtname begins with programme and sector, so this sort orders rows as the groups need
        // them. Programmes come out as GR, GX, TL, and sectors as 21, 22, 23 within each, although
        // they were stored as 23, 21, 22.
        sortBy(QStringLiteral("{Files.cshrtname}"));

        const double width = bodyWidth();
        const Style title = Style().withSize(16).withBold().withAlign(Align::Center);
        reportHeader().height = 46;
        reportHeader().addValue(Value::special(Special::ReportTitle), {0, 0, width, 22}, title);
        reportHeader().addField(QStringLiteral("{Heading.TABLE}"), {0, 24, width, 14}, Style().withSize(10).withAlign(Align::Center));

        const Style heading = Style().withSize(8).withBold();
        const Style headingRight = Style(heading).withAlign(Align::Right);
        pageHeader().height = 30;
        pageHeader().addText(QStringLiteral("File"), {0, 4, 70, 22}, heading);
        pageHeader().addText(QStringLiteral("Description"), {74, 4, 250, 22}, heading);
        pageHeader().addText(QStringLiteral("Establish-\nments"), {330, 4, 70, 22}, headingRight);
        pageHeader().addText(QStringLiteral("Receipts\n($1,000)"), {404, 4, 70, 22}, headingRight);
        pageHeader().addText(QStringLiteral("Count"), {480, 4, width - 480, 22}, headingRight);
        pageHeader().addLine(0, 28, width, 1);

        // The programme group is the first group added and the sector group the second. The calls
        // to addTotals use levels 1 and 2 for them, and 0 in the report footer for all rows.
        Group& program = addGroup(Value::field(QStringLiteral("{Files.program}")));
        program.label = Value::formula([](const Row& row) {
            return (row.text(QStringLiteral("Files.program")) + QStringLiteral(" ") + row.text(QStringLiteral("Programs.ProgramName"))).trimmed();
        });
        program.repeatHeader = true;
        program.header.height = 20;
        program.header.addValue(program.label, {0, 4, width, 14}, Style().withSize(11).withBold());
        program.footer.height = 24;
        program.footer.addLine(330, 2, width, 0.5);
        program.footer.addValue(Value::formula([](const Row& row) { return QStringLiteral("Total for ") + row.text(QStringLiteral("program")); }),
                                {0, 5, 300, 14}, Style().withBold());
        addTotals(program.footer, 1, 5);

        Group& sector = addGroup(Value::field(QStringLiteral("sector")));
        sector.keepTogether = true;
        sector.header.height = 16;
        sector.header.addValue(Value::formula([](const Row& row) { return QStringLiteral("Sector ") + row.text(QStringLiteral("sector")); }),
                               {12, 2, 200, 12}, Style().withBold().withItalic());
        sector.footer.height = 18;
        addTotals(sector.footer, 2, 2);

        detail().height = 14;
        detail().addField(QStringLiteral("{Files.cshrtname}"), {0, 1, 70, 12});
        // Only the description may grow, since a long longname may need more than one line.
        detail().addField(QStringLiteral("{Files.longname}"), {74, 1, 250, 12}).canGrow = true;
        detail().addField(QStringLiteral("{Files.estab}"), {330, 1, 70, 12}, Style().withAlign(Align::Right));
        detail().addField(QStringLiteral("{Files.receipts}"), {404, 1, 70, 12}, Style().withAlign(Align::Right), Format::number(1));
        detail().addValue(Value::running(Summary::Count, QStringLiteral("cshrtname"), 1), {480, 1, width - 480, 12},
                          Style().withAlign(Align::Right));

        reportFooter().height = 24;
        reportFooter().addLine(0, 2, width, 1);
        reportFooter().addText(QStringLiteral("Total, all files"), {0, 6, 300, 14}, Style().withBold());
        addTotals(reportFooter(), 0, 6);

        pageFooter().height = 24;
        pageFooter().addValue(Value::special(Special::PrintDate), {0, 8, 150, 12}, Style().withSize(8));
        pageFooter().addValue(Value::special(Special::PageNofM), {width - 150, 8, 150, 12}, Style().withSize(8).withAlign(Align::Right));
    }

private:
    // Puts three totals in section at height y, under the column headings at x 330, 404 and 480:
    // the sum of estab, the sum of receipts to one decimal and the count of files. Each total is
    // summarised over the given level.
    void addTotals(report::Section& section, int level, double y)
    {
        using namespace report;
        const Style bold = Style().withBold().withAlign(Align::Right);
        section.addValue(Value::summary(Summary::Sum, QStringLiteral("estab"), level), {330, y, 70, 12}, bold);
        section.addValue(Value::summary(Summary::Sum, QStringLiteral("receipts"), level), {404, y, 70, 12}, bold, Format::number(1));
        section.addValue(Value::summary(Summary::Count, QStringLiteral("cshrtname"), level), {480, y, bodyWidth() - 480, 12}, bold);
    }
};

// Locates the three tables of the file list.
inline void locate(report::ReportDesign& report, const CatalogueFixture& fixture)
{
    // Tables 1 and 3 (Files and Heading) are in the first database, and table 2 (Programs) is in
    // the second.
    report.Database().Tables(1).Location = fixture.files;
    report.Database().Tables(2).Location = fixture.programs;
    report.Database().Tables(3).Location = fixture.files;
}

// The texts of a page, top to bottom and left to right, page numbers filled in.
inline QStringList pageTexts(const report::ReportPages& pages, int index)
{
    // Only text items are kept; lines and other kinds have no text to compare.
    QList<const report::PageItem*> items;
    for (const report::PageItem& item : pages.pages.at(index).items)
        if (item.kind == report::PageItem::Kind::Text)
            items.append(&item);
    // Items whose tops round to the same whole number count as one line and are ordered left to
    // right. For example, tops of 10.2 and 9.8 both round to 10, so the item further left comes
    // first. stable_sort keeps the page's own order for items in the same place.
    std::stable_sort(items.begin(), items.end(), [](const report::PageItem* a, const report::PageItem* b) {
        return qRound(a->rect.top()) != qRound(b->rect.top()) ? a->rect.top() < b->rect.top() : a->rect.left() < b->rect.left();
    });
    QStringList texts;
    for (const report::PageItem* item : items)
        texts.append(pages.itemText(*item, index));
    return texts;
}

inline QStringList allTexts(const report::ReportPages& pages)
{
    QStringList texts;
    // Pages are joined in order with no marker between them, so a test of allTexts cannot see
    // where one page ends.
    for (int i = 0; i < pages.pageCount(); ++i)
        texts += pageTexts(pages, i);
    return texts;
}

} // namespace nelbo::test
