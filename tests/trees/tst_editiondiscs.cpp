// Each edition on a disc of its own (mkdisc --edition): start-up shows no box, and on the
// zip-code edition's disc the trees over the geography dictionary list the states.

#include "../shell/discfixture.h"
#include "testsupport.h"
#include "treewalk.h"

#include "platform/win/dialogresponder.h"
#include "refdata/dictionaries.h"
#include "shell/editions.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "trees/treeload.h"


using namespace nelbo;

namespace {

// The children of a node, each fetched to its end.
QStringList captionsBelow(SSTreeModel& model, TreeNode* node)
{
    // fetchBatch returns true while the list has more to give, so the empty loop drains it; a null
    // node loads the roots.
    while (model.fetchBatch(node)) {
    }
    QStringList captions;
    const QModelIndex parent = model.indexOf(node);
    for (int row = 0; row < model.rowCount(parent); ++row)
        captions << model.nodeOf(model.index(row, 0, parent))->Text();
    return captions;
}

// Fetches the whole child list first through captionsBelow, ignoring its result, so a caption in a
// later batch is still found. The first match wins, and it returns null when no child has the
// caption.
TreeNode* childCaptioned(SSTreeModel& model, TreeNode* node, const QString& caption)
{
    captionsBelow(model, node);
    const QModelIndex parent = model.indexOf(node);
    for (int row = 0; row < model.rowCount(parent); ++row)
        if (TreeNode* child = model.nodeOf(model.index(row, 0, parent)); child->Text() == caption)
            return child;
    return nullptr;
}

} // namespace

class TestEditionDiscs : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();

private slots:
    // Runs after every data row, so each edition starts with the dictionaries closed, no main
    // form, and an empty record of shown boxes.
    void cleanup()
    {
        CloseDictionaries();
        if (MainFormLoaded())
            delete &MainForm();
        responder.clear();
    }

    void eachEditionAlone_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("installDir");
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("editionName");
        // The zip-code edition is the only one installed under a "Nelbo02/" folder on the disc and
        // started with a different command line.
        QTest::newRow("first") << "first" << "" << "nelbo02" << "MAX" << "Nelbo02";
        QTest::newRow("second") << "second" << "" << "VKD2002" << "MAX" << "VKD2002";
        QTest::newRow("zip-code") << "zip" << "Nelbo02/" << "nelbo02" << "RADUVOZU" << "NelboZ";
    }
    void eachEditionAlone()
    {
        QFETCH(QString, edition);
        QFETCH(QString, installDir);
        QFETCH(QString, exe);
        QFETCH(QString, commandLine);
        test::TempFolder made;
        // mkdisc writes the disc for this edition into the temporary folder; on failure the tool's
        // report explains why.
        const test::ProgramRun tool = test::runProgram(test::mkdiscProgram(), {made.path(), QStringLiteral("--edition"), edition});
        QVERIFY2(tool.exitCode == 0, qPrintable(tool.report()));

        // The second edition runs as VKD2002; the first and zip-code editions both run as Nelbo02.
        QCoreApplication::setApplicationName(exe == QLatin1String("VKD2002") ? exe : QStringLiteral("Nelbo02"));
        test::InstallShellAlone();
        test::DiscCopy disc(installDir, QStringLiteral("ext4"), made.path());
        QVERIFY(disc.ready());
        disc.startAs(exe, commandLine);
        QVERIFY(LoadMainForm());
        // No box may appear during start-up. On failure the message is the first box's prompt, and
        // value(0) gives an empty entry when the list is empty.
        QVERIFY2(responder.shown().isEmpty(), qPrintable(responder.shown().value(0).prompt));
        QTEST(EditionName, "editionName");

        if (edition == QLatin1String("zip")) {
            // The geography dictionary's tree, as the area picker, the maps and the quick reports show it.
            SSTreeModel model;
            // These are the same loaders the geography tree uses, with false passed to both.
            QObject::connect(&model, &SSTreeModel::TreePrepare, &model,
                             [](TreeNode* node, bool& answer) { GeoPrepare(node, answer, false); });
            QObject::connect(&model, &SSTreeModel::TreeFetch, &model, [](FetchBuffer& buffer) { GeoFetch(buffer, false); });
            model.Refresh();
            // The path goes root, then United States, then States; each step is verified, so a
            // missing level stops the test there.
            TreeNode* root = childCaptioned(model, nullptr, QStringLiteral("Geography (Tollaby)"));
            QVERIFY(root);
            TreeNode* nation = childCaptioned(model, root, QStringLiteral("United States"));
            QVERIFY(nation);
            TreeNode* states = childCaptioned(model, nation, QStringLiteral("States"));
            QVERIFY(states);
            const QStringList names = captionsBelow(model, states);
            QVERIFY2(names.contains(QStringLiteral("Iowa")) && names.contains(QStringLiteral("California")),
                     qPrintable(names.join(QLatin1Char(','))));
            // Walking the tree must not raise a box either.
            QVERIFY2(responder.shown().isEmpty(), qPrintable(responder.shown().value(0).prompt));
        }
    }
};

NELBO_TEST_MAIN(TestEditionDiscs)
#include "tst_editiondiscs.moc"
