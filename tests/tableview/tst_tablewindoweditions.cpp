// The table window in the second edition (a family member's columns placed by the per-file
// sort order, its sibling's fields kept out, the split caption) and in the zip-code edition
// (its own per-file catalogue), each on its edition's reference data.

#include "tablefixture.h"

#include "platform/grid/gridmodel.h"

#include "platform/tree/sstree.h"
#include "refdata/shellhooks.h"

#include <QComboBox>

using namespace nelbo;
using namespace nelbo::test;

// Each slot drives a real table window on sample reference data: the second edition is loaded once
// in initTestCase and shared by the first three tests, aZipCodeTable loads the zip-code edition
// itself, and cleanupTestCase switches back to the first edition.
class TestTableWindowEditions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void aSecondEditionFamilyMember();
    void theOtherFamilyMemberShowsItsOwnFields();
    void aFilterQueriesTheFamilysTable();
    void aZipCodeTable();

private:
    // Loaded once for the whole class; its folder is reused in cleanupTestCase to restore the
    // first edition.
    SampleReference m_reference;
};

void TestTableWindowEditions::initTestCase()
{
    // QSKIP inside initTestCase skips every test in the class, not just one.
    if (!m_reference.load(Edition::Second))
        QSKIP("the sample disc has not been built");
    // Any error recorded while loading fails the run before a window is opened.
    QCOMPARE(m_reference.errors, QList<long>());
    resetOpeningState();
}

void TestTableWindowEditions::cleanupTestCase()
{
    // Read while the reference is still open, then used to reselect the first edition from the
    // same folder.
    const QString folder = m_reference.path();
    m_reference.close();
    setEdition(Edition::First, folder);
}

void TestTableWindowEditions::aSecondEditionFamilyMember()
{
    // Collects error numbers raised while it lives; each test expects the list to stay empty.
    ShellRecorder shell;
    // The search selection does not reach a second-edition table.
    frmDataSet02Selection.GeoCode = QStringLiteral("04000US36");
    // An empty result means the sample file is absent.
    const QString file = sampleDataFile(QStringLiteral("AA0200A"));
    QVERIFY(!file.isEmpty());
    // chopped(4) drops the last four characters, the extension, so the member's file is the
    // family's file name with "1" appended.
    QPointer<frmGridView> w = openSampleWindow(file.chopped(4) + QStringLiteral("1.mdb"));
    QVERIFY(w && !w->Cancelled());
    QCOMPARE(shell.errors, QList<long>());
    // The query names the shared family table while CurrentTblName keeps the member's own name.
    QCOMPARE(w->SQLString, QStringLiteral("select * from [AA0200A]"));
    QCOMPARE(w->CurrentTblName, QStringLiteral("AA0200A1"));
    // No filter texts, since the search selection set above is not applied.
    QVERIFY(w->shopTexts().isEmpty());
    const QStringList captions = columnCaptions(*w->TDBGGridView);
    QCOMPARE(captions.mid(0, 6), (QStringList{"-Row #", "Area", "Meaning of Area", "Mode", "Meaning of Mode", "Year"}));
    // For member 1 the value column is shown and its companion stays hidden, marked by the leading
    // "-".
    QCOMPARE(captions.mid(6, 2), (QStringList{"-Value ($ million)ish", "Value ($ million)"}));
    // PCTVAL belongs to the other member: its data column stays, hidden, without a stub,
    // category or shown value column.
    QCOMPARE(captions.mid(18, 3), (QStringList{"-Percent of valueish", "-Percent of value", "-Flag: Percent of value"}));
    // Columns are looked up by caption here, so a caption change breaks these lookups.
    const Columns& columns = w->TDBGGridView->Columns();
    QVERIFY(columns.Item(QStringLiteral("Meaning of Area")).ValueItems().Translate());
    // A numeric code shown by its title reads as text, to the left; a number shown as one stays right.
    const GridModel* model = w->TDBGGridView->gridModel();
    // Checks only the first row's alignment; the model must have at least one row.
    auto alignedRight = [model](int column) {
        return bool(model->data(model->index(0, column), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    };
    const int title = columns.IndexOf(QStringLiteral("Meaning of Area"));
    // Makes sure the title column really holds text, so the alignment check below is not on an
    // empty cell.
    QVERIFY(!model->data(model->index(0, title), Qt::DisplayRole).toString().isEmpty());
    QVERIFY(!alignedRight(title));
    QVERIFY(!alignedRight(columns.IndexOf(QStringLiteral("Meaning of Mode"))));
    QVERIFY(alignedRight(columns.IndexOf(QStringLiteral("Value ($ million)ish"))));
    // The title stays whole for the programme AA.
    QVERIFY(w->TDBGGridView->Splits().Item(0).Caption().startsWith(QStringLiteral("Geographic Tables:")));
    // The category list still offers Area after the window opens.
    QVERIFY(w->cboCategory->findText(QStringLiteral("Area")) >= 0);
    closeWindow(w);
}

void TestTableWindowEditions::theOtherFamilyMemberShowsItsOwnFields()
{
    ShellRecorder shell;
    const QString file = sampleDataFile(QStringLiteral("AA0200A"));
    // Same family file, member 2: the two value columns swap visibility against member 1.
    QPointer<frmGridView> w = openSampleWindow(file.chopped(4) + QStringLiteral("2.mdb"));
    QVERIFY(w && !w->Cancelled());
    QCOMPARE(w->CurrentTblName, QStringLiteral("AA0200A2"));
    const QStringList captions = columnCaptions(*w->TDBGGridView);
    QCOMPARE(captions.mid(6, 2), (QStringList{"-Value ($ million)ish", "-Value ($ million)"}));
    QCOMPARE(captions.mid(18, 2), (QStringList{"-Percent of valueish", "Percent of value"}));
    QCOMPARE(shell.errors, QList<long>());
    closeWindow(w);
}

void TestTableWindowEditions::aFilterQueriesTheFamilysTable()
{
    ShellRecorder shell;
    const QString file = sampleDataFile(QStringLiteral("AA0200A"));
    QPointer<frmGridView> w = openSampleWindow(file.chopped(4) + QStringLiteral("1.mdb"));
    // The click handler is called directly after setting the text so the tree below is built for
    // Mode.
    w->cboCategory->setCurrentText(QStringLiteral("Mode"));
    w->cboCategory_Click();
    TreeNode* root = w->ssGridTree->Nodes()->FirstNode();
    QVERIFY(root && root->Children() > 0);
    // The first Mode node's key is what the expected where-clause quotes.
    TreeNode* mode = root->Child(0);
    w->ssGridTree->setSelectedItem(mode);
    w->ssGridTree_NodeClick(mode);
    const QString fragment = QStringLiteral("(MODE = '") + mode->NodeKey() + QStringLiteral("')");
    // The filter is applied to the family table, not the member table.
    QCOMPARE(w->SQLString, QStringLiteral("select * from [AA0200A] where ") + fragment);
    // The filter texts hold exactly the selected node's caption.
    QCOMPARE(w->shopTexts(), QStringList{mode->Text()});
    QVERIFY(w->MaxRow().toLong() > 0);
    QCOMPARE(shell.errors, QList<long>());
    closeWindow(w);
}

void TestTableWindowEditions::aZipCodeTable()
{
    // Dictionaries from the second edition are closed before the zip-code edition's data is
    // loaded.
    CloseDictionaries();
    ShellRecorder shell;
    // The temporary folder lives until the end of this test, so the zip reference data stays
    // available for the whole test.
    TempFolder zipAuxil;
    QVERIFY(loadSampleReferenceData(zipAuxil, Edition::Zip));
    resetOpeningState();
    QPointer<frmGridView> w = openSampleWindow(sampleDataFile(QStringLiteral("TL0200Z1")));
    QVERIFY(w && !w->Cancelled());
    QCOMPARE(shell.errors, QList<long>());
    const QStringList captions = columnCaptions(*w->TDBGGridView);
    QVERIFY(captions.contains(QStringLiteral("ZIP code")));
    QVERIFY(captions.contains(QStringLiteral("Establishments")));
    QCOMPARE(w->state().FilterFld[2], QStringLiteral("GEO_ID"));

    // A three-digit ZIP group filters its state's ZIP codes that begin with its digits.
    for (int i = 0; i < w->cboCategory->count(); ++i) {
        w->cboCategory->setCurrentIndex(i);
        w->cboCategory_Click();
        if (w->ssGridTree->Nodes()->FirstNode()->NodeKey().toUpper() == QLatin1String("GEO_ID"))
            break;
    }
    SSTreeModel& model = *w->ssGridTree->Nodes();
    // Fetches every batch of children first, then searches by key; a null node or a missing key
    // gives nullptr, so a failure anywhere in the nested calls reaches the QVERIFY as null.
    auto child = [&](TreeNode* node, const QString& key) -> TreeNode* {
        while (model.fetchBatch(node)) {
        }
        for (int i = 0; node && i < node->Children(); ++i)
            if (node->Child(i)->NodeKey() == key)
                return node->Child(i);
        return nullptr;
    };
    TreeNode* california = child(child(child(model.FirstNode(), QStringLiteral("01000US")), QStringLiteral("04000US")),
                                 QStringLiteral("04000US06"));
    QVERIFY(california);
    TreeNode* zipAreas = child(california, QStringLiteral("87000US06"));
    QVERIFY(zipAreas);
    const QString before = w->SQLString;
    w->ssGridTree->setSelectedItem(zipAreas);
    w->ssGridTree_NodeClick(zipAreas); // a group of groups filters nothing
    QCOMPARE(w->SQLString, before);
    // The group's key ends in the three digits shown as its text.
    TreeNode* group = child(zipAreas, QStringLiteral("87000US06902"));
    QVERIFY(group);
    QCOMPARE(group->Text(), QStringLiteral("902"));
    QVERIFY(child(group, QStringLiteral("86000US90210")));
    w->ssGridTree->setSelectedItem(group);
    w->ssGridTree_NodeClick(group);
    // The group's three digits become a like prefix, combined with the state code from its parent.
    QVERIFY2(w->SQLString.endsWith(QStringLiteral("((GEO_ID like '86000US902%' and st = '06'))")), qPrintable(w->SQLString));
    const long rows = w->MaxRow().toLong();
    QVERIFY(rows > 0);
    // Matching the count for one ZIP code shows that, in this sample, every row under the group
    // belongs to that code.
    QCOMPARE(rows, long(GetTableCount(w->state().DataConn, QStringLiteral("TL0200Z1"), QStringLiteral("where GEO_ID = '86000US90210'"))));
    QCOMPARE(shell.errors, QList<long>());
    closeWindow(w);
    // Closed again so the zip-code dictionaries do not carry over into later tests.
    CloseDictionaries();
}

NELBO_TEST_MAIN(TestTableWindowEditions)
#include "tst_tablewindoweditions.moc"
