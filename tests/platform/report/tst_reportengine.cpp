/*
 * Exercises the report engine directly, without the viewer. A ReportDesign or the file-list report
 * reads the temporary catalogue, and refresh() returns laid-out pages whose texts, group marks,
 * detail rows and item rectangles the tests compare. The checks cover grouping, sorting and
 * totals, selection formulas, group options, an empty result, pagination, growing fields, kept
 * versus reread data, errors, value formatting and value ordering. Texts come in the reading order
 * the test helpers produce, so many checks find a label and read the texts that follow it. pages()
 * lays out the data already read, while refresh() reads the tables again.
 */
#include "platform/report/reportdesign.h"
#include "platform/report/reportpages.h"
#include "platform/report/reportvalue.h"
#include "platform/win/errnums.h"
#include "reportfixture.h"
#include "testsupport.h"

#include <QDate>
#include <QMap>
#include <QSet>

using namespace nelbo;
using namespace nelbo::report;
using nelbo::test::FileListReport;
using nelbo::test::TempFolder;

namespace {

// The texts that follow `label` in reading order.
QStringList after(const QStringList& texts, const QString& label, int count)
{
    // indexOf finds only the first match. A missing label gives an empty list, so the caller's
    // comparison fails. Example: after {A, B, C, D}, label B, count 2 gives {C, D}; mid stops at
    // the list's end.
    const int at = int(texts.indexOf(label));
    return at < 0 ? QStringList() : texts.mid(at + 1, count);
}

// Builds the file-list report over the given catalogue, titled "Files on the Disc" unless another
// title is passed.
std::shared_ptr<FileListReport> fileList(const test::CatalogueFixture& fixture, const QString& title = QStringLiteral("Files on the Disc"))
{
    auto report = std::make_shared<FileListReport>();
    test::locate(*report, fixture);
    report->setReportTitle(title);
    return report;
}

} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT

private slots:
    void groupsSortAndTotal()
    {
        TempFolder dir;
        const auto fixture = test::makeCatalogue(dir.path());
        auto report = fileList(fixture);
        const auto pages = report->refresh();
        // The catalogue made with no size argument fits on one page.
        QCOMPARE(pages->pageCount(), 1);
        const QStringList texts = test::allTexts(*pages);

        // Title, the one-row heading table, column headings.
        QCOMPARE(texts.mid(0, 2), (QStringList{QStringLiteral("Files on the Disc"), QStringLiteral("Table 1: Files by programme and sector")}));
        // The column heading holds a line break after the hyphen, so it is one text containing a
        // newline.
        QVERIFY(texts.contains(QStringLiteral("Establish-\nments")));

        // Programmes, their names from the linked database (matched without regard to case, a missing one left blank), in order.
        QStringList headers;
        for (const QString& t : texts)
            if (t.startsWith(QLatin1String("GR ")) || t.startsWith(QLatin1String("TL ")) || t == QLatin1String("GX"))
                headers.append(t);
        QCOMPARE(headers, (QStringList{QStringLiteral("GR Grennick Survey of Business Owners"), QStringLiteral("GX"), QStringLiteral("TL 2002 Tollaby")}));

        // Sectors sorted within each programme, files sorted within each sector, the running count per programme.
        QCOMPARE(after(texts, QStringLiteral("Sector 21"), 5).first(), QStringLiteral("GR2101"));
        // A detail row reads name, description, two sums and the running count. GR2101 is GR's
        // first file, so its count is 1.
        QCOMPARE(after(texts, QStringLiteral("GR2101"), 4),
                 (QStringList{QStringLiteral("Selected statistics of sector 21, file 1 of the series"), QStringLiteral("90"), QStringLiteral("13.5"), QStringLiteral("1")}));
        // GR2302 is GR's sixth file, and TL2101 starts the count again at 1 for the next
        // programme.
        QCOMPARE(after(texts, QStringLiteral("GR2302"), 4).last(), QStringLiteral("6"));
        QCOMPARE(after(texts, QStringLiteral("TL2101"), 4).last(), QStringLiteral("1"));

        // Sums and counts per sector, per programme and in all.
        QCOMPARE(after(texts, QStringLiteral("GR2102"), 7).mid(4), (QStringList{QStringLiteral("190"), QStringLiteral("28.5"), QStringLiteral("2")}));
        QCOMPARE(after(texts, QStringLiteral("Total for GR"), 3), (QStringList{QStringLiteral("570"), QStringLiteral("85.5"), QStringLiteral("6")}));
        QCOMPARE(after(texts, QStringLiteral("Total for GX"), 3), (QStringList{QStringLiteral("5"), QStringLiteral("0.5"), QStringLiteral("1")}));
        QCOMPARE(after(texts, QStringLiteral("Total for TL"), 3), (QStringList{QStringLiteral("210"), QStringLiteral("31.5"), QStringLiteral("6")}));
        // The grand totals are the programme totals added: 570 + 5 + 210 = 785, 85.5 + 0.5 + 31.5
        // = 117.5 and 6 + 1 + 6 = 13.
        QCOMPARE(after(texts, QStringLiteral("Total, all files"), 3), (QStringList{QStringLiteral("785"), QStringLiteral("117.5"), QStringLiteral("13")}));

        // The print date and page number at the foot.
        QCOMPARE(texts.mid(texts.size() - 2),
                 (QStringList{QDate::currentDate().toString(QStringLiteral("M/d/yyyy")), QStringLiteral("Page 1 of 1")}));

        // The group tree's marks: programmes and their sectors.
        QStringList marks;
        for (const GroupMark& mark : pages->groups)
            marks.append(QString(mark.level == 2 ? QStringLiteral("  ") : QString()) + mark.label);
        QCOMPARE(marks, (QStringList{QStringLiteral("GR Grennick Survey of Business Owners"), QStringLiteral("  21"), QStringLiteral("  22"),
                                     QStringLiteral("  23"), QStringLiteral("GX"), QStringLiteral("  21"), QStringLiteral("TL 2002 Tollaby"),
                                     QStringLiteral("  21"), QStringLiteral("  22"), QStringLiteral("  23")}));
    }

    void selectionFormulaChoosesRecords_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("files");
        // An empty formula selects every record. The expected list is unused for this row, which
        // checks only the count.
        QTest::newRow("all") << QString() << QStringList{};
        QTest::newRow("one file") << QStringLiteral("{Files.cshrtname} = 'GX2101'") << QStringList{QStringLiteral("GX2101")};
        QTest::newRow("programme and progress")
            << QStringLiteral("({Files.program} = 'TL') and ({Files.progress} <> '3')")
            << QStringList{QStringLiteral("TL2101"), QStringLiteral("TL2102"), QStringLiteral("TL2201"), QStringLiteral("TL2202"),
                           QStringLiteral("TL2301"), QStringLiteral("TL2302")};
        // The formula's '2002 TOLLABY' matches the name shown as "2002 Tollaby", so the text
        // comparison ignores case.
        QTest::newRow("field of the linked table") << QStringLiteral("{Programs.ProgramName} = '2002 TOLLABY' and {Files.sector} = '22'")
                                                   << QStringList{QStringLiteral("TL2201"), QStringLiteral("TL2202"), QStringLiteral("TL2203")};
        // Two single quotes inside a quoted value stand for one, so the value compared is O'Hare's
        // file.
        QTest::newRow("quote in the value") << QStringLiteral("{Files.longname} = 'O''Hare''s file'") << QStringList{QStringLiteral("GX2101")};
        QTest::newRow("nothing") << QStringLiteral("{Files.program} = 'ZZ'") << QStringList{};
    }

    void selectionFormulaChoosesRecords()
    {
        QFETCH(QString, formula);
        QFETCH(QStringList, files);
        TempFolder dir;
        const auto fixture = test::makeCatalogue(dir.path(), 3);
        auto report = fileList(fixture);
        report->setRecordSelectionFormula(formula);
        const auto pages = report->refresh();
        QStringList shown;
        // The first cell of each detail row is the file's short name.
        for (const QStringList& row : pages->detailRows)
            shown.append(row.first());
        if (formula.isEmpty())
            QCOMPARE(shown.size(), 19);
        else
            QCOMPARE(shown, files);
    }

    // Group order, a page per group, and a section shown only for some records.
    void groupOptions_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("pagePerGroup");
        QTest::addColumn<QStringList>("programs");
        QTest::newRow("ascending") << int(GroupOrder::Ascending) << false
                                   << QStringList{QStringLiteral("GR"), QStringLiteral("GX"), QStringLiteral("TL")};
        QTest::newRow("descending") << int(GroupOrder::Descending) << false
                                    << QStringList{QStringLiteral("TL"), QStringLiteral("GX"), QStringLiteral("GR")};
        // GroupOrder::Original keeps the stored order of the records, here TL, GR, GX. With a new
        // page after each group there are three pages and no blank page after the last.
        QTest::newRow("as stored") << int(GroupOrder::Original) << true
                                   << QStringList{QStringLiteral("TL"), QStringLiteral("GR"), QStringLiteral("GX")};
    }

    void groupOptions()
    {
        QFETCH(int, order);
        QFETCH(bool, pagePerGroup);
        QFETCH(QStringList, programs);
        TempFolder dir;
        const auto fixture = test::makeCatalogue(dir.path(), 1);
        ReportDesign report;
        report.addTable(QStringLiteral("Files"));
        // Only the group header prints, because the detail section is suppressed, so the texts are
        // the programme names plus the footer note when it shows.
        Group& program = report.addGroup(Value::field(QStringLiteral("program")), GroupOrder(order));
        program.newPageAfter = pagePerGroup;
        program.header.height = 12;
        program.header.addField(QStringLiteral("program"), {0, 0, 50, 12});
        report.detail().suppress = true;
        report.reportFooter().height = 12;
        report.reportFooter().addText(QStringLiteral("Note on GX"), {0, 0, 100, 12});
        // The footer's condition reads the row current when the footer prints, the last record
        // read, so the note shows only when the last group is GX.
        report.reportFooter().suppressIf = [](const Row& row) { return row.text(QStringLiteral("Files.program")) != QLatin1String("GX"); };
        report.Database().Tables(1).Location = fixture.files;

        const auto pages = report.refresh();
        QStringList texts = test::allTexts(*pages);
        // removeAll returns how many copies it removed, so exactly one note means the footer
        // printed once.
        const bool footnote = texts.removeAll(QStringLiteral("Note on GX")) == 1;
        QCOMPARE(texts, programs);
        QCOMPARE(footnote, programs.last() == QLatin1String("GX")); // the footer sees the last record
        QCOMPARE(pages->pageCount(), pagePerGroup ? 3 : 1);
        // A suppressed detail section adds no detail rows.
        QVERIFY(pages->detailRows.isEmpty());
    }

    void reportWithoutRecordsStillHasItsFrame()
    {
        TempFolder dir;
        const auto fixture = test::makeCatalogue(dir.path());
        auto report = fileList(fixture);
        report->setRecordSelectionFormula(QStringLiteral("{Files.program} = 'ZZ'"));
        const auto pages = report->refresh();
        // Even with no records there is one page with title, column headings, totals and page
        // footer, and no group marks.
        QCOMPARE(pages->pageCount(), 1);
        QVERIFY(pages->groups.isEmpty());
        const QStringList texts = test::pageTexts(*pages, 0);
        QCOMPARE(texts.first(), QStringLiteral("Files on the Disc"));
        QVERIFY(texts.contains(QStringLiteral("File")));
        // Zero totals keep their column formats, so the decimal column shows 0.0.
        QCOMPARE(after(texts, QStringLiteral("Total, all files"), 3), (QStringList{QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0")}));
        QCOMPARE(texts.last(), QStringLiteral("Page 1 of 1"));
    }

    // Many files: page headers on every page, the title once, "Page n of m" at each foot,
    // programme headers repeated, sectors never split, nothing below the footer.
    void paginatesWithPageNumbers()
    {
        TempFolder dir;
        const auto fixture = test::makeCatalogue(dir.path(), 20);
        auto report = fileList(fixture);
        const auto pages = report->refresh();
        const int count = pages->pageCount();
        QVERIFY2(count >= 4, qPrintable(QString::number(count)));
        // The lowest point any item may reach is the paper height less the bottom margin, both in
        // points.
        const double paperBottom = pages->pageSize().height() - pages->pageLayout.margins(QPageLayout::Point).bottom();

        QMap<QString, QSet<int>> sectorPages;
        int detailLines = 0;
        for (int i = 0; i < count; ++i) {
            const QStringList texts = test::pageTexts(*pages, i);
            QCOMPARE(texts.count(QStringLiteral("Files on the Disc")), i == 0 ? 1 : 0);
            QVERIFY(texts.contains(QStringLiteral("File")));
            QCOMPARE(texts.last(), QStringLiteral("Page %1 of %2").arg(i + 1).arg(count));
            for (const PageItem& item : pages->pages.at(i).items)
                QVERIFY(item.rect.bottom() <= paperBottom + 0.01);
            // The page goes on with a programme: its header is repeated under the column headings.
            const int headings = int(texts.indexOf(QStringLiteral("Count")));
            const QString next = texts.value(headings + 1);
            QVERIFY2(next.startsWith(QLatin1String("GR ")) || next.startsWith(QLatin1String("TL ")) || next == QLatin1String("GX"),
                     qPrintable(next));
            // No sector header is left alone at the foot of a page.
            const int footer = int(texts.size()) - 2;
            QVERIFY(!texts.value(footer - 1).startsWith(QLatin1String("Sector ")));
            for (const QString& t : texts) {
                // Six-character texts starting GR or TL are file short names such as GR2101. Their
                // first four characters, GR21, name the programme and sector, and GX files are
                // left out.
                if (t.size() == 6 && (t.startsWith(QLatin1String("GR")) || t.startsWith(QLatin1String("TL")))) {
                    sectorPages[t.left(4)].insert(i);
                    ++detailLines;
                }
            }
        }
        // 120 GR and TL files are expected, and each sector's files must all share a single page.
        QCOMPARE(detailLines, 120);
        for (auto it = sectorPages.begin(); it != sectorPages.end(); ++it)
            QVERIFY2(it.value().size() == 1, qPrintable(it.key()));
    }

    // Text that does not fit wraps and pushes what is under it down.
    void growingFieldsPushLinesDown()
    {
        TempFolder dir;
        const auto fixture = test::makeCatalogue(dir.path(), 1);
        ReportDesign report;
        report.addTable(QStringLiteral("Files"));
        // Band 16 high: the long name at y 1 may grow, the short name sits beside it, and a rule
        // runs across at y 15.
        report.detail().height = 16;
        report.detail().addField(QStringLiteral("longname"), {0, 1, 80, 12}).canGrow = true;
        report.detail().addField(QStringLiteral("cshrtname"), {100, 1, 80, 12});
        report.detail().addLine(0, 15, 200);
        report.Database().Tables(1).Location = fixture.files;
        // Two records of three items each give the six items checked below.
        report.setRecordSelectionFormula(QStringLiteral("{Files.cshrtname} = 'TL2101' or {Files.cshrtname} = 'TL2201'"));
        const auto pages = report.refresh();
        const auto& items = pages->pages.at(0).items;
        QCOMPARE(items.size(), 6);
        const PageItem& text = items.at(0);
        QVERIFY(text.wrap);
        // The long name must wrap to at least three lines of about 10 points.
        QVERIFY2(text.rect.height() >= 3 * 10, qPrintable(QString::number(text.rect.height())));
        // grown is the extra height over the designed 12.
        const double grown = text.rect.height() - 12;
        QCOMPARE(items.at(1).rect.top(), text.rect.top());                  // beside it: stays
        // The rule was placed 14 below the field's top, so it lands at text.top - 1 + 15 + grown.
        // Example: top 50 and grown 24 give 88.
        QCOMPARE(items.at(2).rect.top(), text.rect.top() - 1 + 15 + grown); // under it: moves down
        // The second record starts one band (16) plus the growth lower. With top 50 and grown 24,
        // its field's top is 90.
        QCOMPARE(items.at(3).rect.top(), text.rect.top() + 16 + grown);     // the next record starts below
    }

    void titleChangeKeepsTheDataAndRefreshRereads()
    {
        TempFolder dir;
        const auto fixture = test::makeCatalogue(dir.path(), 1);
        auto report = fileList(fixture, QStringLiteral("First"));
        // pages() on a new report lays it out without an explicit refresh.
        QCOMPARE(test::pageTexts(*report->pages(), 0).first(), QStringLiteral("First"));

        auto conn = jet::Connection::create();
        // A separate Jet connection adds one file to the table, so the report's data is changed
        // without the report being told.
        conn->Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + fixture.files + QLatin1Char(';'));
        conn->Execute(QStringLiteral("insert into Files values ('TL', '21', 'TL2199', 'added', 1, 1, '1')"));
        conn->Close();

        // Retitling lays out the rows already read: the new title shows but there are still 7
        // rows, and only refresh sees the eighth.
        report->setReportTitle(QStringLiteral("Second"));
        const auto retitled = report->pages();
        QCOMPARE(test::pageTexts(*retitled, 0).first(), QStringLiteral("Second"));
        QCOMPARE(retitled->detailRows.size(), 7);
        QCOMPARE(report->refresh()->detailRows.size(), 8);
    }

    void readingFailuresAreReported_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("name");
        QTest::addColumn<long>("error");
        // {dir} and {programs} are replaced with the temporary folder and the fixture's programme
        // database path before use.
        QTest::newRow("location not set") << 2 << QString() << QString() << long(err::JetFileNotFound);
        QTest::newRow("missing file") << 2 << QStringLiteral("/no/such/folder/Programs.mdb") << QString() << long(err::JetDriveNotReady);
        QTest::newRow("missing file in a folder") << 2 << QStringLiteral("{dir}/Nothing.mdb") << QString() << long(err::JetFileNotFound);
        QTest::newRow("table not in the database") << 3 << QStringLiteral("{programs}") << QString() << 3078L;
        QTest::newRow("name that cannot be bracketed") << 1 << QString() << QStringLiteral("Files] union select") << 3125L;
    }

    void readingFailuresAreReported()
    {
        QFETCH(int, table);
        QFETCH(QString, location);
        QFETCH(QString, name);
        QFETCH(long, error);
        TempFolder dir;
        const auto fixture = test::makeCatalogue(dir.path(), 1);
        auto report = fileList(fixture);
        // A name is set when one is given, otherwise a location. The expected error comes from
        // refresh, not from the setting.
        if (!name.isEmpty())
            report->Database().Tables(table).Name = name;
        else
            report->Database().Tables(table).Location =
                QString(location).replace(QStringLiteral("{dir}"), dir.path()).replace(QStringLiteral("{programs}"), fixture.programs);
        QVERIFY_VBERROR(report->refresh(), error);
    }

    void designMistakesAreReported()
    {
        TempFolder dir;
        const auto fixture = test::makeCatalogue(dir.path(), 1);
        auto report = fileList(fixture);
        // Tables is numbered from 1 over three tables, so 0 and 4 are both out of range.
        QVERIFY_VBERROR(report->Database().Tables(4), err::SubscriptOutOfRange);
        QVERIFY_VBERROR(report->Database().Tables(0), err::SubscriptOutOfRange);

        // A formula over a field the tables lack fails on reading; junk fails at once and the old formula stays.
        report->setRecordSelectionFormula(QStringLiteral("{Files.nofield} = 'x'"));
        QVERIFY_VBERROR(report->refresh(), err::ItemNotFound);
        QVERIFY_VBERROR(report->setRecordSelectionFormula(QStringLiteral("{Files.program = 'TL'")), err::InvalidCall);
        QCOMPARE(report->RecordSelectionFormula(), QStringLiteral("{Files.nofield} = 'x'"));

        report->setRecordSelectionFormula({});
        // A braced field that the linked table lacks also fails only when the report is read.
        report->detail().addField(QStringLiteral("{Programs.nofield}"), {0, 0, 10, 10});
        QVERIFY_VBERROR(report->refresh(), err::ItemNotFound);
    }

    // A Jet 4 file written by another program, read through the data layer read-only.
    void readsAJetFile()
    {
        // The Jet file comes from shared test data. The test is skipped with the helper's message
        // when that data is absent.
        if (test::sharedTestdata().isEmpty())
            QSKIP(test::sharedTestdataMissing().constData());
        ReportDesign report;
        report.addTable(QStringLiteral("Table1"));
        // The expected rows put "abcdefg" before "a", so this sort is descending.
        report.sortBy(QStringLiteral("{Table1.A}"), false);
        report.detail().height = 12;
        int x = 0;
        for (const char* field : {"A", "D", "F", "G", "I"})
            report.detail().addField(QStringLiteral("{Table1.%1}").arg(QLatin1String(field)), {double(x++ * 100), 0, 90, 12}, Style(),
                                     Format::number(2));
        report.Database().Tables(1).Location = test::sharedTestdata() + QStringLiteral("/jet4/testV2000.mdb");
        report.setRecordSelectionFormula(QStringLiteral("{Table1.D} >= 0 and {Table1.B} <> 'zzz'"));
        const auto pages = report.refresh();
        QCOMPARE(pages->detailRows,
                 (QList<QStringList>{{QStringLiteral("abcdefg"), QStringLiteral("222.00"), QStringLiteral("444.56"), QStringLiteral("9/21/1974"), QStringLiteral("Yes")},
                                     {QStringLiteral("a"), QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("12/12/1981"), QStringLiteral("No")}}));
    }

    void valuesAreFormatted_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<QString>("text");
        // A null value formats as an empty text.
        QTest::newRow("null") << QVariant() << 0 << true << QString();
        QTest::newRow("whole number") << QVariant(1234567) << 0 << true << QStringLiteral("1,234,567");
        QTest::newRow("no separators") << QVariant(1234567) << 0 << false << QStringLiteral("1234567");
        QTest::newRow("decimals") << QVariant(1234.567) << 2 << true << QStringLiteral("1,234.57");
        QTest::newRow("negative") << QVariant(-1500.0) << 0 << true << QStringLiteral("-1,500");
        // -0.04 rounds to zero at one decimal and is shown without a minus sign.
        QTest::newRow("negative rounding to zero") << QVariant(-0.04) << 1 << true << QStringLiteral("0.0");
        // A text is never reformatted, even when it reads as a number.
        QTest::newRow("text stays") << QVariant(QStringLiteral("1234")) << 2 << true << QStringLiteral("1234");
        QTest::newRow("yes") << QVariant(true) << 0 << true << QStringLiteral("Yes");
        // Dates use M/d/yyyy without leading zeros.
        QTest::newRow("date") << QVariant(QDate(2002, 3, 9)) << 0 << true << QStringLiteral("3/9/2002");
    }

    void valuesAreFormatted()
    {
        QFETCH(QVariant, value);
        QFETCH(int, decimals);
        QFETCH(bool, thousands);
        QFETCH(QString, text);
        Format format = Format::number(decimals);
        format.thousands = thousands;
        QCOMPARE(formatValue(value, format), text);
    }

    // A text orders as the number it reads as, and only a written number reads as one: "NaN"
    // and "inf" are texts, so that every pair of values has one order.
    void valuesOrder_data()
    {
        QTest::addColumn<QVariant>("low");
        QTest::addColumn<QVariant>("high");
        // " 12 " reads as 12 despite its spaces, so it sorts above 5.
        QTest::newRow("number and its text") << QVariant(5) << QVariant(QStringLiteral(" 12 "));
        // "2e3" reads as 2000, so it sorts below 2500.
        QTest::newRow("exponent") << QVariant(QStringLiteral("2e3")) << QVariant(2500.0);
        // Null sorts before any value, even the text "0".
        QTest::newRow("null first") << QVariant() << QVariant(QStringLiteral("0"));
        QTest::newRow("number before a text") << QVariant(5) << QVariant(QStringLiteral("NaN"));
        QTest::newRow("number before inf") << QVariant(1e300) << QVariant(QStringLiteral("inf"));
        // "-inf" and "nan" compare as texts, and '-' comes before 'n'.
        QTest::newRow("texts by letters") << QVariant(QStringLiteral("-inf")) << QVariant(QStringLiteral("nan"));
    }

    void valuesOrder()
    {
        QFETCH(QVariant, low);
        QFETCH(QVariant, high);
        // Both directions are checked, so swapping the arguments must flip the sign of the result.
        QVERIFY(compareValues(low, high) < 0);
        QVERIFY(compareValues(high, low) > 0);
    }
};

NELBO_TEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
