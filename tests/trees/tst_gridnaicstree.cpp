// The NAICS filter tree over a data table: the top level with its level patterns and ranges,
// children that occur in the table, series "I", batches in both directions, the 1997 titles
// made on first use, and failures.

#include "filterfixture.h"
#include "loaderwalk.h"
#include "testsupport.h"

#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/lookups.h"
#include "trees/gridnaicstree.h"

using namespace nelbo;
using namespace nelbo::test;

class TestGridNaicsTree : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theTopLevelBeginsWithLevelPatternsAndRanges();
    void levelPatternsFollowTheFlags_data();
    void levelPatternsFollowTheFlags();
    void childrenAreThoseInTheTable();
    void aTableOfFourDigitCodesOnly();
    void seriesIShowsEveryCodeAtTheTop();
    void furtherBatches_data();
    void furtherBatches();
    void aBatchWithoutCodesInTheTableReadsOn();
    void the1997TitlesAreMadeOnFirstUse();
    void aCodeWithoutTitleShowsTheCode();
    void aFailedPrepareShowsNoChildren();
    void aLargeTableSaysItIsBeingRead();

private:
    // Writes data.mdb with one row per code, each row under the same GEO_ID, using the given
    // column, and opens it as m_data.
    void openTable(const QString& column, const QStringList& codes);
    // Defaults give a NAICS2002 tree read forwards with batch count 32. That is far more than the
    // ten codes of tableCodes.
    LoaderWalk walk(const QString& column = QStringLiteral("NAICS2002"), int batchCount = 32, bool backwards = false);

    // Holds both dictionaries and data.mdb. It is reset last in cleanup, after every connection
    // into its files.
    std::unique_ptr<TempFolder> m_folder;
    // Connection to the data table written by openTable; prepare and fetch read the codes that
    // occur from it.
    jet::ConnectionPtr m_data;
    // Window state handed to prepare and fetch: the table name, the series and the HasNAICS2 to
    // HasNAICS6 flags that choose the level patterns.
    TableWindow m_window;
};

namespace {

// code|parent|title
const char* const naics2002Rows[] = {
    "31-33||Manufacturing",
    "311|31-33|Food manufacturing",
    "3111|311|Animal food manufacturing",
    "3112|311|Grain and oilseed milling",
    "312|31-33|Beverage and tobacco product manufacturing",
    "313|31-33|Textile mills",
    "42||Wholesale trade",
    "423|42|Merchant wholesalers, durable goods",
    "4231|423|Motor vehicle and parts merchant wholesalers",
    "4232|423|Furniture merchant wholesalers",
    "4233|423|Lumber merchant wholesalers",
    "4234|423|Professional equipment merchant wholesalers",
    "424|42|Merchant wholesalers, nondurable goods",
    "44-45||Retail trade",
    "441|44-45|Motor vehicle and parts dealers",
    "54||Professional, scientific, and technical services",
    "541|54|Professional, scientific, and technical services",
};

// Codes present in the data table, a subset of the dictionary. 3112, 313, 4231 to 4233 and 424
// exist only in the dictionary and must never show as children. 44-45 has 441 below it, while 54
// has no child here.
const QStringList tableCodes = {"31-33", "311", "3111", "312", "42", "423", "4234", "44-45", "441", "54"};

void writeNaicsDictionary(const QString& file, const QString& year, const QString& titleSuffix)
{
    QList<QStringList> rows;
    for (const char* line : naics2002Rows) {
        const QStringList f = QString::fromUtf8(line).split(QLatin1Char('|'));
        // A range such as 31-33 is a sector and gets level 2; any other code's level is its
        // length, so 3111 gives 4 and 42 gives 2.
        const QString level = f.at(0).contains(QLatin1Char('-')) ? QStringLiteral("2") : QString::number(f.at(0).size());
        // Long and short title both carry the suffix, so the 1997 file holds titles such as
        // "Wholesale trade (1997)".
        rows << QStringList{f.at(0), f.at(1), f.at(2) + titleSuffix, f.at(2) + titleSuffix, level};
    }
    // Table and code column are named after the year, DD_NAICS2002 with NAICS2002, matching the
    // dictionary name walk builds from the column.
    writeTextTable(file, "DD_NAICS" + year, {"NAICS" + year, "parent", "long_ttl", "short_ttl", "indlevel"}, rows);
}

} // namespace

void TestGridNaicsTree::init()
{
    // Each test starts from a fresh folder holding both dictionaries, written and then opened.
    m_folder = std::make_unique<TempFolder>();
    SetDDNames(QString());
    writeNaicsDictionary(m_folder->file(QStringLiteral("DD_NAICS2002.mdb")), QStringLiteral("2002"), QString());
    writeNaicsDictionary(m_folder->file(QStringLiteral("DD_NAICS1997.mdb")), QStringLiteral("1997"),
                         QStringLiteral(" (1997)"));
    DbNAICS2002 = openDataFile(m_folder->file(QStringLiteral("DD_NAICS2002.mdb")));
    DbNAICS1997 = openDataFile(m_folder->file(QStringLiteral("DD_NAICS1997.mdb")));
    // The 2002 lookup is rebuilt after DbNAICS2002 is open, so its titles come from this test's
    // dictionary.
    Naics2002Hash = Lookup();
    LoadNaics2002();
    // The 1997 lookup is left empty so the1997TitlesAreMadeOnFirstUse can watch it being built
    // during the first expansion.
    Naics1997Hash.reset();
    m_window = TableWindow();
    m_window.CurrentTblName = DataTable;
    // Series A with flags 2, 3 and 4 set; flags 5 and 6 stay at their default, which the expected
    // lists show as off, giving three level patterns.
    m_window.PubSer = QStringLiteral("A");
    m_window.HasNAICS2 = m_window.HasNAICS3 = m_window.HasNAICS4 = true;
    // Clears the grid tree state here and again in cleanup, so each test reads its own table
    // afresh.
    forgetGridTree();
}

void TestGridNaicsTree::cleanup()
{
    // Tree state first, then the connections, then the folder whose files those connections have
    // open.
    forgetGridTree();
    m_data.reset();
    DbNAICS2002.reset();
    DbNAICS1997.reset();
    Naics1997Hash.reset();
    m_folder.reset();
}

void TestGridNaicsTree::openTable(const QString& column, const QStringList& codes)
{
    QList<QStringList> rows;
    for (const QString& code : codes)
        rows << QStringList{code, QStringLiteral("01000US")};
    const QString file = m_folder->file(QStringLiteral("data.mdb"));
    writeTextTable(file, DataTable, {column, QStringLiteral("GEO_ID")}, rows);
    m_data = openDataFile(file);
}

LoaderWalk TestGridNaicsTree::walk(const QString& column, int batchCount, bool backwards)
{
    // The dictionary follows the column: NAICS1997 reads DD_NAICS1997, the table init wrote with
    // the 1997 titles.
    const QString dictionary = "DD_" + column;
    return LoaderWalk(
        [this, column, dictionary](TreeNode* node, bool& answer) {
            GridNaicsPrepare(node, answer, m_window.CurrentTblName, m_window, m_data, column, dictionary);
        },
        [this, column](FetchBuffer& buffer) {
            // "NAICS Industry" becomes the root text, as describe(root) shows.
            GridNaicsFetch(buffer, QStringLiteral("NAICS Industry"), column, m_window, m_data);
        },
        batchCount, backwards);
}

void TestGridNaicsTree::theTopLevelBeginsWithLevelPatternsAndRanges()
{
    openTable(QStringLiteral("NAICS2002"), tableCodes);
    LoaderWalk w = walk();
    TreeNode* root = w.start();
    QCOMPARE(LoaderWalk::describe(root), QStringLiteral("NAICS Industry|NAICS2002||2|0"));
    // Three patterns for flags 2 to 4, one underscore per digit, then the sectors in table order.
    // A sector with a child code in the table gets 1 (31-33, 42, 44-45), while 54, with none, is a
    // leaf at 3. 31-33 heads the only batch and so ends in 0, not 10.
    QCOMPARE(w.expand(root), (QStringList{
                                 "All Sectors (2-digit)|__|__|3|10",
                                 "All Subsectors (3-digit)|___|___|3|10",
                                 "All Industry Groups (4-digit)|____|____|3|10",
                                 "31-33 Manufacturing|31-33|31-33|1|0",
                                 "42 Wholesale trade|42|42|1|10",
                                 "44-45 Retail trade|44-45|44-45|1|10",
                                 "54 Professional, scientific, and technical services|54|54|3|10",
                             }));
}

void TestGridNaicsTree::levelPatternsFollowTheFlags_data()
{
    QTest::addColumn<QString>("flags"); // the code lengths the catalogue names, "23456"
    QTest::addColumn<QStringList>("patterns");
    const QStringList all = {"All Sectors (2-digit)|__|__|3|10", "All Subsectors (3-digit)|___|___|3|10",
                             "All Industry Groups (4-digit)|____|____|3|10", "All Industries (5-digit)|_____|_____|3|10",
                             "All US Industries (6-digit)|______|______|3|10"};
    QTest::newRow("every length") << "23456" << all;
    QTest::newRow("sectors only") << "2" << all.mid(0, 1);
    QTest::newRow("sectors and industries") << "25" << QStringList{all.at(0), all.at(3)};
    // Without flag 2 the sector pattern goes, yet the sectors themselves, starting with the range
    // 31-33, still follow the patterns.
    QTest::newRow("no sector flag, a range at the head") << "36" << QStringList{all.at(1), all.at(4)};
}

void TestGridNaicsTree::levelPatternsFollowTheFlags()
{
    QFETCH(QString, flags);
    QFETCH(QStringList, patterns);
    openTable(QStringLiteral("NAICS2002"), tableCodes);
    m_window.HasNAICS2 = flags.contains(QLatin1Char('2'));
    m_window.HasNAICS3 = flags.contains(QLatin1Char('3'));
    m_window.HasNAICS4 = flags.contains(QLatin1Char('4'));
    m_window.HasNAICS5 = flags.contains(QLatin1Char('5'));
    m_window.HasNAICS6 = flags.contains(QLatin1Char('6'));
    LoaderWalk w = walk();
    const QStringList top = w.expand(w.start());
    // Patterns come first, in digit order, and only for the flags that are set.
    QCOMPARE(top.mid(0, patterns.size()), patterns);
    // Whatever the flags, the first entry after the patterns is 31-33, the first sector in the
    // table.
    QCOMPARE(top.at(patterns.size()).section(QLatin1Char('|'), 1, 1), QStringLiteral("31-33"));
}

void TestGridNaicsTree::childrenAreThoseInTheTable()
{
    openTable(QStringLiteral("NAICS2002"), tableCodes);
    LoaderWalk w = walk();
    TreeNode* root = w.start();
    w.expand(root);
    TreeNode* manufacturing = LoaderWalk::child(root, QStringLiteral("31-33"));
    // 313 is in the dictionary but not the table, so 31-33 gets only 311 and 312. 311 has 3111
    // below it and gets 1, while 312 is a leaf.
    QCOMPARE(w.expand(manufacturing), (QStringList{"311 Food manufacturing|311|311|1|10",
                                                   "312 Beverage and tobacco product manufacturing|312|312|3|10"}));
    // 3112 is left out for the same reason: it is absent from the table.
    QCOMPARE(w.expand(LoaderWalk::child(manufacturing, QStringLiteral("311"))),
             QStringList{"3111 Animal food manufacturing|3111|3111|3|10"});
    TreeNode* wholesale = LoaderWalk::child(root, QStringLiteral("42"));
    // 424 is missing from the table; 423 still gets 1 because 4234 is present.
    QCOMPARE(w.expand(wholesale), QStringList{"423 Merchant wholesalers, durable goods|423|423|1|10"});
}

void TestGridNaicsTree::aTableOfFourDigitCodesOnly()
{
    // Flags 2 and 3 off, 4 on: the list holds the two codes alone as leaves, with no level pattern
    // ahead of them.
    openTable(QStringLiteral("NAICS2002"), {"4231", "4234"});
    m_window.HasNAICS2 = m_window.HasNAICS3 = false;
    LoaderWalk w = walk();
    QCOMPARE(w.expand(w.start()), (QStringList{"4231 Motor vehicle and parts merchant wholesalers|4231|4231|3|10",
                                               "4234 Professional equipment merchant wholesalers|4234|4234|3|10"}));
}

void TestGridNaicsTree::seriesIShowsEveryCodeAtTheTop()
{
    openTable(QStringLiteral("NAICS2002"), tableCodes);
    m_window.PubSer = QStringLiteral("I");
    LoaderWalk w = walk();
    const QStringList top = w.expand(w.start());
    QCOMPARE(top.size(), 3 + tableCodes.size());
    // 31-33 still heads the batch and keeps the head's 1|0.
    QCOMPARE(top.at(3), QStringLiteral("31-33 Manufacturing|31-33|31-33|1|0"));
    // Every code after the head is a leaf, a range included.
    for (int i = 4; i < top.size(); ++i)
        QCOMPARE(top.at(i).section(QLatin1Char('|'), 3, 3), QStringLiteral("3"));
    // 44-45 shows the flattening: it has 441 below it, yet is a leaf here with 10.
    QVERIFY(top.contains(QStringLiteral("44-45 Retail trade|44-45|44-45|3|10")));
}

void TestGridNaicsTree::furtherBatches_data()
{
    QTest::addColumn<bool>("backwards");
    QTest::newRow("forwards") << false;
    QTest::newRow("backwards") << true;
}

void TestGridNaicsTree::furtherBatches()
{
    QFETCH(bool, backwards);
    openTable(QStringLiteral("NAICS2002"), tableCodes);
    // Batch count 1 splits the four sectors over several fetches.
    LoaderWalk w = walk(QStringLiteral("NAICS2002"), 1, backwards);
    const QStringList top = w.expand(w.start());
    // Batches of two records: the level patterns come once, before the first code read.
    const QStringList levels = {"All Sectors (2-digit)|__|__|3|10", "All Subsectors (3-digit)|___|___|3|10",
                                "All Industry Groups (4-digit)|____|____|3|10"};
    QCOMPARE(top.mid(0, 3), levels);
    // A range at the head of a batch is added without a count or a font size.
    const QStringList forwards = {"31-33 Manufacturing|31-33|31-33|1|0", "42 Wholesale trade|42|42|1|10",
                                  "44-45 Retail trade|44-45|44-45|1|0",
                                  "54 Professional, scientific, and technical services|54|54|3|10"};
    const QStringList fromTheEnd = {"54 Professional, scientific, and technical services|54|54|3|10",
                                    "44-45 Retail trade|44-45|44-45|1|10", "42 Wholesale trade|42|42|1|10",
                                    "31-33 Manufacturing|31-33|31-33|1|10"};
    // Forwards, 31-33 and 44-45 each head a batch of two sectors and end in 0. Backwards, 54 and
    // 42 head the batches, so every range ends in 10 and the order is the forward one reversed.
    QCOMPARE(top.mid(3), backwards ? fromTheEnd : forwards);
}

void TestGridNaicsTree::aBatchWithoutCodesInTheTableReadsOn()
{
    openTable(QStringLiteral("NAICS2002"), tableCodes);
    // Batch count 1 keeps batches small, so a whole batch under 423 can hold no code from the
    // table.
    LoaderWalk w = walk(QStringLiteral("NAICS2002"), 1);
    TreeNode* root = w.start();
    w.expand(root);
    TreeNode* wholesale = LoaderWalk::child(root, QStringLiteral("42"));
    w.expand(wholesale);
    TreeNode* durable = LoaderWalk::child(wholesale, QStringLiteral("423"));
    // 423 appears only because its descendant 4234 is in the table.
    QVERIFY(durable);
    // 4231 to 4233 are not in the table; the batch reads on to 4234.
    QCOMPARE(w.expand(durable), QStringList{"4234 Professional equipment merchant wholesalers|4234|4234|3|10"});
}

void TestGridNaicsTree::the1997TitlesAreMadeOnFirstUse()
{
    // Only 42 and 423 are in a NAICS1997 column; with flag 4 off, just two patterns come first.
    openTable(QStringLiteral("NAICS1997"), {"42", "423"});
    m_window.HasNAICS4 = false;
    QVERIFY(!Naics1997Hash);
    LoaderWalk w = walk(QStringLiteral("NAICS1997"));
    TreeNode* root = w.start();
    QCOMPARE(w.expand(root), (QStringList{"All Sectors (2-digit)|__|__|3|10", "All Subsectors (3-digit)|___|___|3|10",
                                          "42 Wholesale trade (1997)|42|42|1|10"}));
    // The 1997 lookup exists after the first expansion and not before it.
    QVERIFY(Naics1997Hash);
    // 423 is a leaf because no 4-digit code is in the table.
    QCOMPARE(w.expand(LoaderWalk::child(root, QStringLiteral("42"))),
             QStringList{"423 Merchant wholesalers, durable goods (1997)|423|423|3|10"});
}

void TestGridNaicsTree::aCodeWithoutTitleShowsTheCode()
{
    // 99 has no dictionary row, so its text is the code alone; 42 is a leaf because 423 is absent.
    openTable(QStringLiteral("NAICS2002"), {"42", "99"});
    m_window.HasNAICS3 = m_window.HasNAICS4 = false;
    LoaderWalk w = walk();
    QCOMPARE(w.expand(w.start()), (QStringList{"All Sectors (2-digit)|__|__|3|10", "42 Wholesale trade|42|42|3|10",
                                               "99|99|99|3|10"}));
}

void TestGridNaicsTree::aFailedPrepareShowsNoChildren()
{
    openTable(QStringLiteral("NAICS2002"), tableCodes);
    // Prepare looks for this table in the data file and fails, which the shell sees as exactly one
    // error.
    m_window.CurrentTblName = QStringLiteral("NoSuchTable");
    // The recorder is created before the walk so it catches what prepare reports during expand.
    ShellRecorder shell;
    LoaderWalk w = walk();
    TreeNode* root = w.start();
    QVERIFY(w.expand(root).isEmpty());
    QCOMPARE(shell.errors.size(), 1);
}

void TestGridNaicsTree::aLargeTableSaysItIsBeingRead()
{
    openTable(QStringLiteral("NAICS2002"), tableCodes);
    // The largest row id stands for the row count: one row far on makes the table large.
    auto writer = jet::Connection::create();
    writer->Open(m_folder->file(QStringLiteral("data.mdb")));
    writer->Execute("insert into " + DataTable + " (rowid, NAICS2002, GEO_ID) values (250000, '54', '01000US')");
    // The writer is closed before the walk starts.
    writer->Close();
    ShellRecorder shell;
    LoaderWalk w = walk();
    TreeNode* root = w.start();
    // Seven entries: three patterns and four sectors. The extra row repeats 54 and adds no entry.
    QCOMPARE(w.expand(root).size(), 7);
    // The status is shown before reading and cleared with an empty string afterwards.
    QCOMPARE(shell.statuses, (QStringList{"Reading the values of the table, please wait...", ""}));
    // Read once: the next list asks nothing of the table itself.
    shell.statuses.clear();
    QCOMPARE(w.expand(LoaderWalk::child(root, QStringLiteral("42"))).size(), 1);
    QVERIFY(shell.statuses.isEmpty());
}

NELBO_TEST_MAIN(TestGridNaicsTree)
#include "tst_gridnaicstree.moc"
