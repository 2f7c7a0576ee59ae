// The second edition's hidden programme tree: its queries, its nodes on the sample disc and on
// small catalogues, batches that go on where the last one ended, and the working node.

#include "tst_vkdfixture.h"

#include "platform/tree/sstreemodel.h"
#include "refdata/ddnames.h"
#include "search/vkdprogramtree.h"

#include <QAbstractItemModelTester>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// A load-on-demand tree served by one loader, as the chooser's hidden tree is.
struct ProgramTree {
    // The model asks for children through these two signals and the loader answers both, so
    // everything the tree shows comes from the loader's prepare and fetch steps.
    SSTreeModel model;
    VkdProgramTreeLoader loader;
    ProgramTree()
    {
        QObject::connect(&model, &SSTreeModel::TreePrepare, [this](TreeNode* parent, bool&) { loader.SearchPrepare(parent); });
        // Each fetch fills the buffer with the next batch. batchesGoOnWhereTheyEnded shows that a
        // batch that stops short of the end lets the model ask again.
        QObject::connect(&model, &SSTreeModel::TreeFetch, [this](FetchBuffer& buffer) { loader.SearchFetch(buffer); });
    }
    // "key=text" of every node loaded, in the order added.
    QStringList nodes() const
    {
        QStringList list;
        // Items are numbered from 1, so the loop runs from 1 to Count inclusive.
        for (int i = 1; i <= model.Count(); ++i)
            list << model.Item(i)->Key() + QLatin1Char('=') + model.Item(i)->Text();
        return list;
    }
};

// A catalogue row for programme `code` in `sector`. The other fields are fixed, so rows differ
// only by code and sector.
VkdFile programme(const char* code, const char* sector = "00")
{
    return {"X", code, sector, "A", "1", "D", QStringLiteral("a:b:c")};
}

} // namespace

class TestVkdProgramTree : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CloseDictionaries(); }

    void queries_data()
    {
        QTest::addColumn<int>("parentLevel");
        QTest::addColumn<QString>("progCode");
        QTest::addColumn<QString>("sql");
        // At level 0 with no progCode every programme is listed. A progCode is pasted into the
        // in-list as given, quotes included, and the expected text keeps its trailing space, so
        // the comparison is exact to the character.
        QTest::newRow("all programmes") << 0 << "" << "select distinct program from DD_CDAFFFILEVKD order by program";
        QTest::newRow("programmes of the last tab")
            << 0 << "'CC'" << "select distinct program from DD_CDAFFFILEVKD where program in ('CC') order by program ";
        // A level-1 parent asks for its sectors by its own key, with the quote in T'L doubled.
        // progCode plays no part at this level.
        QTest::newRow("sectors of a programme")
            << 1 << "'CC'" << "Select distinct sector, program from DD_CDAFFFILEVKD where program='T''L' order by sector";
        // Level-2 nodes are sectors, and nothing is queried below them, which the empty string
        // shows.
        QTest::newRow("below a sector") << 2 << "" << "";
    }
    void queries()
    {
        QFETCH(int, parentLevel);
        QFETCH(QString, progCode);
        QFETCH(QString, sql);
        SetDDNames(QStringLiteral("VKD"));
        SSTreeModel tree;
        // With load on demand off, Add builds the parent chain without any loader being asked for
        // children.
        tree.setLoadOnDemand(false);
        TreeNode* parent = nullptr;
        // Builds a chain parentLevel deep, each node keyed T'L. At level 0 the parent stays null
        // and the root query is asked for.
        for (int level = 1; level <= parentLevel; ++level) {
            parent = tree.Add(parent, {}, QStringLiteral("node"));
            parent->setNodeKey(QStringLiteral("T'L"));
        }
        QCOMPARE(VkdSearchPrepareSQL(parent, progCode), sql);
    }

    void sampleDiscRoots_data()
    {
        QTest::addColumn<QString>("progCode");
        QTest::addColumn<QStringList>("roots");
        QTest::addColumn<QString>("working");
        QTest::newRow("first load") << ""
                                    << QStringList{"AA=Pellivane Geographic Tables", "BB=Pellivane Hazardous Materials",
                                                   "CC=Pellivane Exports"}
                                    << "BB";
        QTest::newRow("closed on the exports tab") << "'CC'" << QStringList{"CC=Pellivane Exports"} << "CC";
    }
    void sampleDiscRoots()
    {
        TempFolder folder;
        QFETCH(QString, progCode);
        QFETCH(QStringList, roots);
        QFETCH(QString, working);
        if (!loadSecondEdition(folder))
            QSKIP("the sample disc has not been made (build the sample_disc target)");
        // ProgCode is set before the tree loads. As the second row shows, it limits the roots to
        // the listed programmes.
        frmDataSetVKDState.ProgCode = progCode;
        ProgramTree tree;
        // The tester checks the model's signals and indexes while Refresh loads the roots.
        QAbstractItemModelTester tester(&tree.model);
        tree.model.Refresh();
        QCOMPARE(tree.nodes(), roots);
        // A root's NodeKey equals its Key, and roots on the sample disc report no children.
        QCOMPARE(tree.model.Item(1)->NodeKey(), tree.model.Item(1)->Key());
        QCOMPARE(tree.model.Item(1)->ChildState(), int(ChildStateNone));
        // With nothing selected, the working node is BB on a first load and CC when only CC is
        // listed.
        VkdSelectWorkingNode(tree.model);
        QCOMPARE(tree.model.SelectedItem()->Key(), working);
        // A selected node stays the working node.
        VkdSelectDefaultNode(tree.model);
        // The key must be the same one after the default selection followed by the working
        // selection.
        VkdSelectWorkingNode(tree.model);
        QCOMPARE(tree.model.SelectedItem()->Key(), working);
    }

    void emptyCatalogueGivesNoMatch()
    {
        TempFolder folder;
        // An empty catalogue yields one placeholder node with an empty key and NodeKey NOMATCH,
        // and the working node falls on it.
        installVkdCatalogue(folder, {});
        ProgramTree tree;
        tree.model.Refresh();
        QCOMPARE(tree.nodes(), QStringList{"=No records match search criteria"});
        QCOMPARE(tree.model.Item(1)->NodeKey(), QStringLiteral("NOMATCH"));
        VkdSelectWorkingNode(tree.model);
        QCOMPARE(tree.model.SelectedItem()->NodeKey(), QStringLiteral("NOMATCH"));
    }

    // Batches of the count plus five; the next one starts on the row after the last node.
    void batchesGoOnWhereTheyEnded()
    {
        TempFolder folder;
        QList<VkdFile> files;
        static const char* codes[] = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9"};
        for (const char* code : codes)
            files << programme(code);
        installVkdCatalogue(folder, files);
        ProgramTree tree;
        // With a batch count of 1 the first batch holds 1 + 5 = 6 nodes, so nine programmes leave
        // three for the next batch.
        tree.model.setBatchCount(1);
        tree.model.Refresh();
        QCOMPARE(tree.model.Count(), 6);
        // The loop calls fetchBatch until it reports nothing more. The list then shows that no
        // node was repeated or skipped where one batch ends and the next starts.
        while (tree.model.fetchBatch(nullptr)) {
        }
        QCOMPARE(tree.nodes(), (QStringList{"A1=", "A2=", "A3=", "A4=", "A5=", "A6=", "A7=", "A8=", "A9="}));
    }

    void nodesOfOddProgrammes()
    {
        TempFolder folder;
        // The empty programme code becomes the ZZ node, which sorts first. TL has two sectors but
        // appears once among the roots.
        installVkdCatalogue(folder, {programme(""), programme("AA"), programme("TL", "31"), programme("TL", "00")});
        ProgramTree tree;
        tree.model.Refresh();
        QCOMPARE(tree.nodes(), (QStringList{"ZZ=No program value", "AA=Pellivane Geographic Tables", "TL=Tollaby"}));
        TreeNode* census = tree.model.Item(QStringLiteral("TL"));
        // TL has sectors to load, while ZZ has none.
        QCOMPARE(census->ChildState(), int(ChildStateHasChildren));
        QCOMPARE(tree.model.Item(1)->ChildState(), int(ChildStateNone));
        // Expanding TL adds its sectors at level 2, sector 00 first. Each key is the programme
        // followed by the sector, and a sector has no children.
        census->setExpanded(true);
        QCOMPARE(tree.nodes().mid(3), (QStringList{"TL00=All Sectors", "TL31=Manufacturing"}));
        QCOMPARE(census->Child(1)->Level(), 2);
        QCOMPARE(census->Child(1)->ChildState(), int(ChildStateNone));
        // The default selection falls on ZZ, the first root of this tree.
        VkdSelectDefaultNode(tree.model);
        QCOMPARE(tree.model.SelectedItem()->Key(), QStringLiteral("ZZ"));
    }
};

NELBO_TEST_MAIN(TestVkdProgramTree)
#include "tst_vkdprogramtree.moc"
