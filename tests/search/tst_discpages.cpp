// Every node of the search's trees and every entry of the help contents on the sample disc
// shows a page of its own: found, titled for what it describes, its title unlike its
// siblings' and free of doubled words.

#include "searchwindowprobe.h"

#include "platform/browser/documentkind.h"
#include "platform/browser/webbrowser.h"
#include "platform/help/helpproject.h"
#include "shell/helpservicespages.h"

#include <QRegularExpression>

using namespace nelbo;

namespace {

// Reads the file as UTF-8 and returns the trimmed text of its first title element; an empty string
// comes back when the file cannot be opened or has no title.
QString pageTitle(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Case is ignored, the dot also matches line breaks so a title may span lines, and inverted
    // greediness stops the capture at the first closing tag.
    static const QRegularExpression title(QStringLiteral("<title>(.*)</title>"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption |
                                              QRegularExpression::InvertedGreedinessOption);
    return title.match(QString::fromUtf8(file.readAll())).captured(1).trimmed();
}

// What is wrong with a list of sibling titles: an empty or machine-like one, a doubled word, a
// title two siblings share.
QStringList titleFaults(const QList<std::pair<QString, QString>>& titled)
{
    static const QRegularExpression doubled(QStringLiteral("\\b(\\w+)\\s+\\1\\b"), QRegularExpression::CaseInsensitiveOption);
    // A title counts as a code when it is two capitals followed only by digits, such as TL31, or
    // holds an underscore anywhere; TL0200A1 alone does not match, since it ends in a letter.
    static const QRegularExpression code(QStringLiteral("^[A-Z]{2}\\d+$|_"));
    QStringList faults;
    QSet<QString> seen;
    // Each title is checked against all three rules, so one title can add several faults; sameness
    // is compared in lower case, and only the second and later holders of a title are listed.
    for (const auto& [what, title] : titled) {
        if (title.isEmpty() || code.match(title).hasMatch())
            faults << what + QStringLiteral(": no readable title: ") + title;
        if (doubled.match(title).hasMatch())
            faults << what + QStringLiteral(": a doubled word: ") + title;
        if (seen.contains(title.toLower()))
            faults << what + QStringLiteral(": a sibling has the same title: ") + title;
        seen.insert(title.toLower());
    }
    return faults;
}

} // namespace

// Needs the sample disc built beside the program; the main form is shown once for the run, and
// after each case any failures the DialogResponder recorded fail that case.
class TestDiscPages : public QObject {
    Q_OBJECT
    test::TempFolder folder;

    // The title of the page the description pane shows, or why there is none.
    static QString shownTitle(const frmDataSet02& window)
    {
        // The pane's location is either the not-found page, a path with no file behind it, or a
        // page whose title is read, so a wrong page shows in the fault list by what went wrong.
        const QString path = window.wbFileDesc->LocationPath();
        if (path == NotFoundPagePath())
            return QStringLiteral("(the page-not-found page)");
        return QFile::exists(path) ? pageTitle(path) : QStringLiteral("(missing: %1)").arg(path);
    }

private slots:
    void initTestCase()
    {
        if (!test::loadSampleSearchData(folder))
            QSKIP("the sample disc has not been made beside the program");
        MainForm().resize(1200, 900);
        MainForm().show();
    }
    void cleanup() { QCOMPARE(DialogResponder::instance().failures(), QStringList()); }

    void programmeAndSectorNodes()
    {
        frmDataSet02& w = test::freshSearchWindow();
        SSTreeModel* nodes = w.ssSearchTree->Nodes();
        // TL is expanded so that its sector nodes are among those clicked.
        nodes->Item(QStringLiteral("TL"))->setExpanded(true);
        QMap<QString, QList<std::pair<QString, QString>>> siblings; // parent key to its children's titles
        for (int i = 1; i <= nodes->Count(); ++i) {
            TreeNode* node = nodes->Item(i);
            w.ssSearchTree->setSelectedItem(node);
            w.DoNodeClick();
            // Titles are grouped by parent key, roots under the empty key, so sameness is judged
            // only among siblings.
            siblings[node->Parent() ? node->Parent()->Key() : QString()] << std::pair{node->Key(), shownTitle(w)};
        }
        // The minimum counts keep an empty or unloaded tree from passing the fault check with
        // nothing in it.
        QVERIFY(siblings.value(QString()).size() >= 7);
        QVERIFY(siblings.value(QStringLiteral("TL")).size() >= 8);
        QStringList faults;
        for (const auto& titled : std::as_const(siblings))
            faults += titleFaults(titled);
        QCOMPARE(faults, QStringList());
        QCOMPARE(siblings.value(QStringLiteral("TL")).first().second, QStringLiteral("2002 Tollaby: Economy-Wide Statistics"));
    }

    // Every file the search lists; the few left without a page on purpose stand for files whose
    // description is not published yet.
    void fileNodes()
    {
        const QStringList unpublished = {QStringLiteral("TL0200E1"), QStringLiteral("TL0231I8"), QStringLiteral("TL0248I1")};
        frmDataSet02& w = test::freshSearchWindow();
        SSTreeModel* tree = w.ssSearchTree->Nodes();
        tree->Item(QStringLiteral("TL"))->setExpanded(true);
        QList<std::pair<QString, QString>> titled;
        for (int i = 1; i <= tree->Count(); ++i) {
            if (tree->Item(i)->Key() == QLatin1String("TL"))
                continue; // its sectors list the same files
            w.ssSearchTree->setSelectedItem(tree->Item(i));
            w.DoNodeClick();
            for (const QString& key : test::listedFiles(w)) {
                // Each listed file is clicked through the tree's NodeClick signal, including the
                // unpublished ones, whose titles are then not checked.
                emit w.ssFileNames->NodeClick(w.ssFileNames->Nodes()->Item(key));
                const QString title = shownTitle(w);
                if (unpublished.contains(key))
                    continue;
                // A file's page title must start with its key and a colon.
                QVERIFY2(title.startsWith(key + QStringLiteral(": ")), qPrintable(key + QStringLiteral(" shows ") + title));
                titled << std::pair{key, title};
            }
        }
        QVERIFY(titled.size() >= 20);
        QCOMPARE(titleFaults(titled), QStringList());
    }

    void helpContents_data()
    {
        QTest::addColumn<QString>("helpFile");
        QTest::newRow("first edition") << QStringLiteral("Program/Nelbo02_Program_Help.htm");
        QTest::newRow("accessible") << QStringLiteral("Program508/Nelbo02_Program_Help.htm");
        QTest::newRow("second edition") << QStringLiteral("Program/VKD2002_Program_Help.htm");
    }

    void helpContents()
    {
        QFETCH(QString, helpFile);
        HelpProject project;
        // Each of the three help projects is loaded from the sample disc's Help folder; every
        // topic must name a page whose title equals the contents title, and the topic's map id
        // names it in messages.
        QVERIFY(project.load(test::sampleDisc() + QStringLiteral("/Help/") + helpFile));
        QVERIFY(project.topics().size() > 50);
        QList<std::pair<QString, QString>> titled;
        for (const nelbo::HelpTopic& topic : project.topics()) {
            const QString what = QString::number(topic.mapId);
            QVERIFY2(!topic.address.isEmpty(), qPrintable(what + QStringLiteral(" has no page")));
            QCOMPARE(pageTitle(localPathOf(topic.address)), topic.title);
            titled << std::pair{what, topic.title};
        }
        QCOMPARE(titleFaults(titled), QStringList());
    }
};

NELBO_TEST_MAIN(TestDiscPages)
#include "tst_discpages.moc"
