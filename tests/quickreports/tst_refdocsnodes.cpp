// The reference browser's nodes from folders and files: titles of pages and maps, the root,
// folder nodes with and without an expand mark, and a folder's children on the sample disc.

#include "../trees/sampledisc.h"
#include "testsupport.h"

#include "platform/tree/treenode.h"
#include "quickreports/refdocsnodes.h"
#include "refdata/datalocation.h"
#include "refdata/georecs.h"
#include "shell/editions.h"

#include <QDir>

using namespace nelbo;

namespace {

// "Text|NodeKey relative to base|Key relative to base|ChildState|bold" of a node.
QString line(const RefDocNode& node, const QString& base)
{
    // Strips the base so the expected strings do not depend on where the sample disc lives. A path
    // outside base is kept whole, and an empty Key stays empty.
    auto relative = [&](const QString& path) { return path.startsWith(base) ? path.mid(base.size()) : path; };
    // Text, NodeKey and Key fill the first three places in one arg call; ChildState prints as a
    // number and Bold as "bold" or nothing, so a plain node ends in "|". Example: the folder
    // databases under base gives "databases|/databases||1|bold".
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(node.Text, relative(node.NodeKey), relative(node.Key))
        .arg(node.ChildState)
        .arg(node.Bold ? QStringLiteral("bold") : QString());
}

} // namespace

// Checks the reference browser's node builders on the sample disc's Help/Html tree. HtmlPath and
// EditionName are set once in initTestCase and read by every test.
class TestRefDocsNodes : public QObject {
    Q_OBJECT

    QString html; // the sample disc's Help/Html, without its final "/"

private slots:
    void initTestCase()
    {
        // Every test below reads the sample disc, so without it the whole class is skipped.
        if (!test::installSampleGeoref())
            QSKIP("The sample disc has not been built");
        html = test::sampleDisc() + QStringLiteral("/Help/Html");
        // HtmlPath keeps the final "/" while html drops it. Expected keys are built as html +
        // "/...", so they match whatever separators the builders produce.
        HtmlPath = html + QLatin1Char('/');
        // The root's text is built from the edition name, giving "Nelbo02 Reference Help" in
        // rootNode and childrenOfTheHtmlFolder.
        EditionName = QStringLiteral("Nelbo02");
    }

    // The rows fix the title rules. The tag matches in any case, and the text between the tags is
    // kept as is, with entities and blanks. A missing or empty title falls back to the file name
    // given. An unclosed tag takes the rest of the page without its trailing blanks, and only the
    // first tag counts.
    void pageTitle_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("lower-case tag") << "<html><head><title>Reference Maps</title></head>" << "Reference Maps";
        QTest::newRow("capitals") << "<HTML><HEAD><TITLE>Methodology</TITLE></HEAD>" << "Methodology";
        QTest::newRow("mixed case, entities and blanks kept") << "<Title> Fish &amp; Chips </tItle>" << " Fish &amp; Chips ";
        QTest::newRow("no title tag") << "<html><body><h1>Glossary</h1></body></html>" << "page.htm";
        QTest::newRow("empty title") << "<title></title>" << "page.htm";
        QTest::newRow("unclosed title runs to the end") << "<title>Abc  " << "Abc";
        QTest::newRow("first tag wins") << "<title>One</title><title>Two</title>" << "One";
    }
    void pageTitle()
    {
        QFETCH(QString, page);
        QFETCH(QString, title);
        // "page.htm" is the fallback name, which is why it is the expected title in the rows
        // without a usable tag.
        QCOMPARE(PageTitle(page, QStringLiteral("page.htm")), title);
    }

    // The id is the base name without its last "m" and its extension, so "Maps/04000US19m.pdf"
    // gives "04000US19". Folders are dropped whichever separator they use, and the extension's
    // case does not matter. "m.pdf" leaves nothing and gives an empty id, as does an empty path.
    void mapFileGeoId_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("geoId");
        QTest::newRow("state map") << "Maps/04000US19m.pdf" << "04000US19";
        QTest::newRow("nation, absolute path") << "/disc/Help/Html/Maps/01000USm.pdf" << "01000US";
        QTest::newRow("upper-case extension") << "04000US02m.PDF" << "04000US02";
        QTest::newRow("backslashes") << "Maps\\05000US19013m.gif" << "05000US19013";
        QTest::newRow("one character") << "m.pdf" << "";
        QTest::newRow("empty") << "" << "";
    }
    void mapFileGeoId()
    {
        QFETCH(QString, path);
        QFETCH(QString, geoId);
        QCOMPARE(MapFileGeoId(path), geoId);
    }

    // Maps are titled by the area whose id their name carries (05000US19013 gives "Black Hawk
    // County, Iowa"). Pages are titled by their title tag, and a page without one by its file
    // name.
    void documentTitle_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::newRow("state map by its area's full title") << "Maps/04000US19m.pdf" << "Iowa";
        QTest::newRow("county map") << "Maps/05000US19013m.pdf" << "Black Hawk County, Iowa";
        QTest::newRow("a map named in capitals: .PDF") << "Maps/04000US02m.PDF" << "Alaska";
        QTest::newRow("page with <title>") << "Maps/maps.htm" << "Reference Maps";
        QTest::newRow("page with <TITLE>") << "pub_text/Methodology.htm" << "Methodology";
        QTest::newRow("page without a title") << "pub_text/Glossary.htm" << "Glossary.htm";
    }
    void documentTitle()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        // Each file must exist under the sample disc's Html folder.
        QCOMPARE(DocumentTitle(html + QLatin1Char('/') + file), title);
    }

    void unknownMapCodeIsNoTitle()
    {
        test::TempFolder folder;
        // The files sit in a fresh temporary folder. An unknown map code and a picture named after
        // no area both give the fixed text "No title", not their file names.
        QCOMPARE(DocumentTitle(folder.write(QStringLiteral("99999XXm.pdf"), "%PDF-1.4")), QStringLiteral("No title"));
        QCOMPARE(DocumentTitle(folder.write(QStringLiteral("nothing.gif"), "GIF89a")), QStringLiteral("No title"));
    }

    void rootNode_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("text");
        // The "/" row passes HtmlPath with its separator; only that path gets the edition's help
        // title. Other folders are named by their last part.
        QTest::newRow("HtmlPath itself") << "/" << "Nelbo02 Reference Help";
        QTest::newRow("a reference folder") << "/databases" << "databases";
        QTest::newRow("Maps") << "/Maps" << "Maps";
    }
    void rootNode()
    {
        QFETCH(QString, relative);
        QFETCH(QString, text);
        // A root keeps the path as given as its NodeKey, has no Key, starts counted (with an
        // expand mark), and is bold with the open-book image.
        const RefDocNode root = RefDocRootNode(html + relative);
        QCOMPARE(root.Text, text);
        QCOMPARE(root.NodeKey, html + relative);
        QVERIFY(root.Key.isEmpty());
        QCOMPARE(root.ChildState, int(ChildStateCounted));
        QVERIFY(root.Bold);
        QCOMPARE(root.Image, int(imgOpenBook));
    }

    // Folders first, in name order, then the documents; an empty folder has no expand mark.
    void childrenOfTheHtmlFolder()
    {
        // Built in a lambda called at once, so the list can be const.
        const QStringList lines = [&] {
            QStringList out;
            for (const RefDocNode& node : RefDocChildren(HtmlPath, QStringLiteral("Nelbo02 Reference Help")))
                out << line(node, html);
            return out;
        }();
        // Folders come first in name order regardless of case, which puts Maps after geographies,
        // with an empty Key and state 1. The page ish.htm follows with state 3, not bold. Its
        // NodeKey is its folder html itself, so it prints as empty.
        QCOMPARE(lines, (QStringList{"databases|/databases||1|bold", "fields|/fields||1|bold",
                                     "geographies|/geographies||1|bold", "Maps|/Maps||1|bold", "NAICS|/NAICS||1|bold",
                                     "pub_text|/pub_text||1|bold", "General Information||/ish.htm|3|"}));
    }

    void emptyFolders()
    {
        // Drafts is empty and shows no mark; Archive is as empty, but the map folder's folders
        // are not looked into.
        const RefDocNode drafts = RefDocFolderNode(html + QStringLiteral("/pub_text"), QStringLiteral("pub_text"),
                                                   QStringLiteral("Drafts"));
        // Drafts under pub_text is looked into and found empty, so it gets no mark.
        QCOMPARE(drafts.ChildState, int(ChildStateNone));
        const RefDocNode archive = RefDocFolderNode(html + QStringLiteral("/Maps"), QStringLiteral("Maps"),
                                                    QStringLiteral("Archive"));
        // Archive under Maps keeps its mark without being looked into, yet listing it yields
        // nothing.
        QCOMPARE(archive.ChildState, int(ChildStateCounted));
        QVERIFY(RefDocChildren(archive.NodeKey, archive.Text).isEmpty());
    }

    void mapFolderChildren()
    {
        // The .htm pages come before the maps; maps.htm gives "Reference Maps" right after the
        // folder Archive.
        const QList<RefDocNode> nodes = RefDocChildren(html + QStringLiteral("/Maps"), QStringLiteral("Maps"));
        QStringList texts;
        for (const RefDocNode& node : nodes)
            texts << node.Text;
        QCOMPARE(texts.first(), QStringLiteral("Archive"));
        QCOMPARE(texts.at(1), QStringLiteral("Reference Maps")); // .htm pages before the maps
        QVERIFY(texts.contains(QStringLiteral("United States")));
        QVERIFY(texts.contains(QStringLiteral("Alaska")));
        // Louisiana has an area record but no map file, so no node appears for it.
        QVERIFY(!texts.contains(QStringLiteral("Louisiana"))); // indexed, but not on the disc
        // The last node is a map: it has the file image, and its NodeKey is the Maps folder.
        QCOMPARE(nodes.last().Image, int(imgFile));
        QCOMPARE(nodes.last().NodeKey, html + QStringLiteral("/Maps"));
    }

    // Two documents of one name in sibling folders get keys of their own.
    void sameNameInSiblingFolders()
    {
        const RefDocNode databases = RefDocDocumentNode(html + QStringLiteral("/databases/readme.htm"));
        const RefDocNode fields = RefDocDocumentNode(html + QStringLiteral("/fields/readme.htm"));
        QCOMPARE(databases.Text, QStringLiteral("About the Database Descriptions"));
        QCOMPARE(fields.Text, QStringLiteral("About the Field Descriptions"));
        // Both files are named readme.htm and are told apart by their page titles. The keys must
        // differ even when case is ignored.
        QVERIFY(databases.Key.compare(fields.Key, Qt::CaseInsensitive) != 0);
    }

    void doubledSeparatorsCollapse()
    {
        // Doubled separators collapse in both the folder key and the full-path Key.
        const RefDocNode node = RefDocDocumentNode(html + QStringLiteral("//pub_text//Introduction.htm"));
        QCOMPARE(node.NodeKey, html + QStringLiteral("/pub_text"));
        QCOMPARE(node.Key, html + QStringLiteral("/pub_text/Introduction.htm"));
        // HtmlPath's trailing "/" must not double the separator, and the parent text "x" plays no
        // part in the key.
        const RefDocNode folder = RefDocFolderNode(HtmlPath, QStringLiteral("x"), QStringLiteral("NAICS"));
        QCOMPARE(folder.NodeKey, html + QStringLiteral("/NAICS"));
    }
};

NELBO_TEST_MAIN(TestRefDocsNodes)
#include "tst_refdocsnodes.moc"
