// The second edition's file list: its query, the tree it builds on the sample disc and on
// small catalogues, and what a file node gives the chooser (buttons, tool tip).

#include "tst_vkdfixture.h"

#include "platform/tree/sstreemodel.h"
#include "refdata/ddnames.h"
#include "search/programtree.h"
#include "search/vkdfilelist.h"
#include "trees/treefont.h"

#include <QAbstractItemModelTester>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// Every node in the order added: "level|key|text|picture|tag", with "bold" and a colour name
// when set.
QStringList describe(const SSTreeModel& tree)
{
    QStringList lines;
    // Item() is indexed from 1 to Count(), so the loop visits every node in the order the tree
    // holds them.
    for (int i = 1; i <= tree.Count(); ++i) {
        const TreeNode* n = tree.Item(i);
        // The two-string arg() fills %2 and %3 together, so a percent marker inside a key or text
        // is not substituted a second time.
        QString line = QStringLiteral("%1|%2|%3|%4|%5").arg(n->Level()).arg(n->Key(), n->Text()).arg(n->Image()).arg(n->Tag());
        if (n->FontBold())
            line += QStringLiteral("|bold");
        // Only a colour that has been set is appended, as its #rrggbb name: blue series nodes end
        // in |#0000ff.
        if (n->ForeColor().isValid())
            line += QLatin1Char('|') + n->ForeColor().name();
        lines << line;
    }
    return lines;
}

} // namespace

class TestVkdFileList : public QObject {
    Q_OBJECT

private slots:
    // Closing the dictionaries after each test keeps one test's catalogue or loaded edition from
    // reaching the next.
    void cleanup() { CloseDictionaries(); }

    void queries_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("sqlWhere");
        QTest::addColumn<QString>("sql");
        // The expected SQL is this fixed head, the quoted programme, an optional ' and ' clause,
        // then the fixed ordering.
        const QString head = "Select progress, longname as [File Description], cshrtname as [File Name], dbdir, cdnum, "
                             "series, sector from DD_CDAFFFILEVKD where program='";
        const QString order = " order by sector, series, right$(cshrtname,2), mid$(cshrtname,1,10) DESC";
        QTest::newRow("programme alone") << "AA" << "" << head + "AA'" + order;
        QTest::newRow("extra condition") << "CC" << "sector = '31'" << head + "CC' and sector = '31'" + order;
        // A quote in the programme is doubled inside the quotes: A' gives program='A''' in the
        // SQL.
        QTest::newRow("quote doubled") << "A'" << "" << head + "A'''" + order;
    }
    void queries()
    {
        QFETCH(QString, program);
        QFETCH(QString, sqlWhere);
        QFETCH(QString, sql);
        SetDDNames(QStringLiteral("VKD"));
        QCOMPARE(VkdFileListSQL(program, sqlWhere), sql);
        // The report formula keeps the programme as given, so for A' it reads
        // ({DD_CDAFFFILEVKD.program} = 'A'') with no doubling.
        QCOMPARE(VkdFileListFormula(program), "({DD_CDAFFFILEVKD.program} = '" + program + "')");
    }

    void tabsAndCounts()
    {
        // Tabs 0 to 2 name the programmes AA, BB and CC; any other tab, here 3, gives an empty
        // code.
        QCOMPARE(QStringList({VkdTabProgram(0), VkdTabProgram(1), VkdTabProgram(2), VkdTabProgram(3)}),
                 QStringList({"AA", "BB", "CC", ""}));
        // The count is framed by ten spaces on each side, and zero is written as a number rather
        // than as a separate message.
        QCOMPARE(VkdFileCountText(4), QStringLiteral("          4 files available          "));
        QCOMPARE(VkdFileCountText(0), QStringLiteral("          0 files available          "));
    }

    void sampleDiscTabs_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QString>("count");
        // On the disc the geographic tab builds four levels: the programme's name as root, the
        // category, the blue series node, then one node per file with its description and its
        // dbdir as tag.
        QTest::newRow("geographic")
            << 0
            << QStringList{"1|ROOT|Pellivane Geographic Tables|0||bold",
                           "2|Geographic Tables1|Geographic Tables|0||bold",
                           "3|Area Series1A|Area Series|0||bold|#0000ff",
                           "4|AA0200A1|AA0200A1 Shipment characteristics by state and mode: value, tons, and ton-miles|10|Geographic",
                           "4|AA0200A2|AA0200A2 Shipment characteristics by state and mode: percent of total|10|Geographic",
                           "4|AA0200C1|AA0200C1 Shipments by state and commodity|10|Geographic",
                           "4|AA0200D1|AA0200D1 Shipments by state, commodity, and mode|1|Geographic"}
            << "          4 files available          ";
        QTest::newRow("exports") << 2
                                 << QStringList{"1|ROOT|Pellivane Exports|0||bold", "2|Export Tables1|Export Tables|0||bold",
                                                "3|Export Series1X|Export Series|0||bold|#0000ff",
                                                "4|CC0200X1|CC0200X1 Export shipments by destination and mode|10|Exports"}
                                 << "          1 files available          ";
    }
    void sampleDiscTabs()
    {
        TempFolder folder;
        QFETCH(int, tab);
        QFETCH(QStringList, nodes);
        QFETCH(QString, count);
        if (!loadSecondEdition(folder))
            QSKIP("the sample disc has not been made (build the sample_disc target)");
        SSTreeModel files;
        // The model tester checks the model's signals and indexes while the load clears and
        // refills it.
        QAbstractItemModelTester tester(&files);
        files.setLoadOnDemand(false);
        // This leftover node is absent from every expected list, so loading replaces the tree's
        // contents rather than adding to them.
        files.Add(nullptr, QStringLiteral("OLD"), QStringLiteral("the list before"));
        QCOMPARE(VkdLoadFileNames(files, tab), count);
        QCOMPARE(describe(files), nodes);
        QVERIFY(files.FirstNode()->Expanded());
        // Item 2 is the first category node, drawn two sizes above the tree's base font size.
        QCOMPARE(files.Item(2)->FontSize(), double(TreeFontSize() + 2));
        const QString program = VkdTabProgram(tab);
        // The load also stores the quoted programme code and the report filter for the chosen tab
        // in the shared form state.
        QCOMPARE(frmDataSetVKDState.ProgCode, "'" + program + "'");
        QCOMPARE(frmDataSetVKDState.CRSQLWhere, "({DD_CDAFFFILEVKD.program} = '" + program + "')");
    }

    // Category and series nodes by sector and series; files in the order of the last two
    // characters of the short name, then the first ten descending.
    void groupsAndOrder()
    {
        TempFolder folder;
        // Tab 0 asks for programme AA, so the BB row is left out and five files remain. Sorting by
        // sector, series, the last two characters, then the first ten descending puts AC0200A1
        // before AB0200A1 in sector 00 series A (both end in A1), then series Q, and in sector 31
        // puts A1 before A2. Each new sector opens a category node keyed with a running counter,
        // Tables1 then Tables2, and that counter also numbers its series keys.
        installVkdCatalogue(folder,
                            {{"AA0231A2", "AA", "31", "A", "1", "Sector31", "Tables:Area Series:second"},
                             {"AB0200A1", "AA", "00", "A", "1", "Geographic\\", "Tables:Area Series:first"},
                             {"AC0200A1", "AA", "00", "A", "2", "Geographic", "Tables:Area Series"},
                             {"AA0200Q1", "AA", "00", "Q", "1", "Geographic", "Tables:Quarterly:q"},
                             {"AA0231A1", "AA", "31", "A", "1", "Sector31", "Tables:Area Series:first of 31"},
                             {"BB0200H1", "BB", "00", "H", "1", "HazMat", "Hazmat:Hazardous:h"}});
        SSTreeModel files;
        files.setLoadOnDemand(false);
        QCOMPARE(VkdLoadFileNames(files, 0), VkdFileCountText(5));
        // Pictures follow progress here: the one row with progress 2 shows picture 1, the others
        // 10. The dbdir passes to the tag unchanged, trailing backslash included.
        QCOMPARE(describe(files),
                 (QStringList{"1|ROOT|Pellivane Geographic Tables|0||bold", "2|Tables1|Tables|0||bold",
                              "3|Area Series1A|Area Series|0||bold|#0000ff",
                              "4|AC0200A1|AC0200A1 Area Series|1|Geographic", // two parts: the series part again
                              "4|AB0200A1|AB0200A1 first|10|Geographic\\",
                              "3|1Q|Quarterly|0||bold|#0000ff", // a series without a title: counter and code
                              "4|AA0200Q1|AA0200Q1 q|10|Geographic", "2|Tables2|Tables|0||bold",
                              "3|Area Series2A|Area Series|0||bold|#0000ff",
                              "4|AA0231A1|AA0231A1 first of 31|10|Sector31",
                              "4|AA0231A2|AA0231A2 second|10|Sector31"}));
    }

    void emptyAndFailingLists_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QVariant>("longname");
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QList<long>>("errors");
        // The only row belongs to AA while tab 2 asks for CC, so the query is empty and the tree
        // holds one red heading with no key.
        QTest::newRow("no files") << 2 << QVariant(QStringLiteral("Tables:Area Series:x"))
                                  << QStringList{"1||No files found|0||bold|#ff0000"} << VkdFileCountText(0)
                                  << QList<long>{};
        // The files are listed under the programme's code when its name is unknown.
        QTest::newRow("programme without a name")
            << 2 << QVariant(QStringLiteral("Tables:Area Series:x"))
            << QStringList{"1|ROOT|CC|0||bold", "2|Tables1|Tables|0||bold", "3|Area Series1A|Area Series|0||bold|#0000ff",
                           "4|CC0200A1|CC0200A1 x|10|Exports"}
            << VkdFileCountText(1) << QList<long>{};
        // An empty or null long name stops the build after the root: the count text is empty and
        // error 9 is reported through the shell.
        QTest::newRow("empty long name ends the build") << 2 << QVariant(QString()) << QStringList{"1|ROOT|CC|0||bold"}
                                                         << QString() << QList<long>{9};
        QTest::newRow("missing long name ends the build") << 2 << QVariant() << QStringList{"1|ROOT|CC|0||bold"}
                                                           << QString() << QList<long>{9};
    }
    void emptyAndFailingLists()
    {
        TempFolder folder;
        QFETCH(int, tab);
        QFETCH(QVariant, longname);
        QFETCH(QStringList, nodes);
        QFETCH(QString, count);
        QFETCH(QList<long>, errors);
        // Only the no-files row stores its file under another programme; the other rows match tab
        // 2's CC.
        const char* program = QTest::currentDataTag() == QByteArray("no files") ? "AA" : "CC";
        installVkdCatalogue(folder, {{"CC0200A1", program, "00", "A", "1", "Exports", longname}});
        // The recorder collects the error numbers raised during the load, to be compared with the
        // expected list.
        ShellRecorder shell;
        SSTreeModel files;
        files.setLoadOnDemand(false);
        QCOMPARE(VkdLoadFileNames(files, tab), count);
        QCOMPARE(describe(files), nodes);
        QCOMPARE(shell.errors, errors);
    }

    // A first row without sector or series still gets its category and series nodes.
    void firstRowWithoutSectorOrSeries()
    {
        TempFolder folder;
        // Empty sector and series still open nodes: the category key is T1, and the series key is
        // the counter alone, 1, because there is neither a series title nor a code.
        installVkdCatalogue(folder, {{"CC0200A1", "CC", "", "", "1", "Exports", QStringLiteral("T:S:f")}});
        SSTreeModel files;
        files.setLoadOnDemand(false);
        QCOMPARE(VkdLoadFileNames(files, 2), VkdFileCountText(1));
        QCOMPARE(describe(files), (QStringList{"1|ROOT|CC|0||bold", "2|T1|T|0||bold", "3|1|S|0||bold|#0000ff",
                                               "4|CC0200A1|CC0200A1 f|10|Exports"}));
    }

    void nodeButtonsAndTips_data()
    {
        QTest::addColumn<int>("image");
        QTest::addColumn<bool>("viewData");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("tip");
        // A check picture gives viewData and hidden both true; a red X keeps hidden but drops
        // viewData, and its tip reports the file as unavailable.
        QTest::newRow("available file") << int(imgCheck) << true << true << "The file AA0200A1 is currently available";
        QTest::newRow("unavailable file") << int(imgRedX) << false << true << "The file AA0200A1 is currently unavailable";
        // Picture 0 marks a heading: neither flag is set, and the tip names the node's text rather
        // than its key. Any other picture, such as the sun, gives an empty tip.
        QTest::newRow("heading") << 0 << false << false
                                 << "List of files available or will be available for Area Series";
        QTest::newRow("other picture") << int(imgSun) << false << false << "";
    }
    void nodeButtonsAndTips()
    {
        QFETCH(int, image);
        QFETCH(bool, viewData);
        QFETCH(bool, hidden);
        QFETCH(QString, tip);
        SSTreeModel tree;
        tree.setLoadOnDemand(false);
        // The key is a file name and the text a series title, so the expected tips show which of
        // the two each picture uses.
        const TreeNode* node = tree.Add(nullptr, QStringLiteral("AA0200A1"), QStringLiteral("Area Series"), image);
        const VkdNodeButtons buttons = VkdButtonsFor(*node);
        QCOMPARE(buttons.viewData, viewData);
        QCOMPARE(buttons.hidden, hidden);
        QCOMPARE(VkdFileNodeTip(*node), tip);
    }
};

NELBO_TEST_MAIN(TestVkdFileList)
#include "tst_vkdfilelist.moc"
