// The second edition's description pages and file-list pages: page names from the catalogue,
// pages found on the sample disc, and the not-found pages.

#include "tst_vkdfixture.h"

#include "refdata/datalocation.h"
#include "shell/helpservicespages.h"
#include "search/vkdpages.h"

#include <QFile>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// A missing or unreadable file reads as an empty string, which then fails the comparison.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestVkdPages : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CloseDictionaries(); }

    void pageNames_data()
    {
        QTest::addColumn<QString>("filddesc");
        QTest::addColumn<QString>("page");
        // The page name is the part after the last / or \, with only the final extension removed,
        // so AA.v2.htm gives AA.v2. An empty value falls back to the short name passed in.
        QTest::newRow("folder and extension") << "geographic\\AA0200A1.htm" << "AA0200A1";
        QTest::newRow("two folders") << "a\\b/AA0200A2.html" << "AA0200A2";
        QTest::newRow("name alone") << "AA0200C1" << "AA0200C1";
        QTest::newRow("dots in the name") << "x\\AA.v2.htm" << "AA.v2";
        QTest::newRow("empty: the short name") << "" << "SHORT";
    }
    void pageNames()
    {
        QFETCH(QString, filddesc);
        QFETCH(QString, page);
        QCOMPARE(VkdDescPageName(filddesc, QStringLiteral("SHORT")), page);
    }

    void tabPages()
    {
        // Tabs 0 to 2 have their own page names; a tab outside them, -1 here, gives an empty name.
        QCOMPARE(QStringList({VkdTabPage(0), VkdTabPage(1), VkdTabPage(2), VkdTabPage(-1)}),
                 QStringList({"geographic1", "hazmat1", "exports", ""}));
    }

    void sampleDiscDescriptions_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("page");
        // Pages are looked up in the databases folder under HtmlPath. A key with a folder part is
        // reduced to the name after the backslash, and a file without filddesc uses its short
        // name.
        QTest::newRow("file with a description") << "AA0200A1" << "databases/AA0200A1.htm";
        QTest::newRow("file without filddesc, by its short name") << "AA0200C1" << "databases/AA0200C1.htm";
        QTest::newRow("key with a folder part") << "Geographic\\BB0200H2" << "databases/BB0200H2.htm";
    }
    void sampleDiscDescriptions()
    {
        TempFolder folder;
        QFETCH(QString, key);
        QFETCH(QString, page);
        if (!loadSecondEdition(folder))
            QSKIP("the sample disc has not been made (build the sample_disc target)");
        const QString path = VkdFileDescPath(key);
        QCOMPARE(path, HtmlPath + page);
        // The path must also name a page that is present on the disc, not merely be formed
        // correctly.
        QVERIFY(QFile::exists(path));
    }

    // A file without its page says so; a node that names no file shows a blank pane.
    void notFoundPages_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("topic"); // empty: the blank page
        // Keys without a catalogue row, such as a programme code or a key holding a quote, show
        // Blank.htm from the Auxil folder instead of a message.
        QTest::newRow("a programme code: no catalogue row") << "BB" << "";
        QTest::newRow("no page for the description name") << "AA0200A1" << "Can't find file description for: AA0200A1";
        QTest::newRow("no page for the short name") << "AA0200C1" << "Can't find file description for: AA0200C1";
        QTest::newRow("quote in the key") << "O'Hare" << "";
    }
    void notFoundPages()
    {
        TempFolder folder;
        QFETCH(QString, key);
        QFETCH(QString, topic);
        // No Html pages are written, so both files fall through to the not-found page: one by its
        // filddesc name and one by its short name.
        installVkdCatalogue(folder, {{"AA0200A1", "AA", "00", "A", "1", "G", QStringLiteral("a:b:c"), "g\\AA0200A1.htm"},
                                        {"AA0200C1", "AA", "00", "A", "1", "G", QStringLiteral("a:b:c"), ""}});
        // The header and footer wrap the message, so the not-found page is exactly <p>, the
        // HTML-escaped text and </p>.
        folder.write(QStringLiteral("Auxil/errheaderVKD.htm"), "<p>");
        folder.write(QStringLiteral("Auxil/errfooterVKD.htm"), "</p>");
        ShellRecorder shell;
        const QString path = VkdFileDescPath(key);
        if (topic.isEmpty()) {
            QCOMPARE(path, AuxilFile(QStringLiteral("Blank.htm")));
        } else {
            QCOMPARE(path, NotFoundPagePath());
            QCOMPARE(readAll(path), "<p>" + topic.toHtmlEscaped() + "</p>");
        }
        // None of these cases reports an error through the shell.
        QVERIFY(shell.errors.isEmpty());
    }

    // An empty key yields an empty path rather than the blank page.
    void emptyKeyShowsNothing() { QCOMPARE(VkdFileDescPath(QString()), QString()); }
};

NELBO_TEST_MAIN(TestVkdPages)
#include "tst_vkdpages.moc"
