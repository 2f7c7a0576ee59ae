/*
 * Tests the help services against a throwaway disc. HelpDisc lays out an Auxil folder with the
 * help database, page templates and blank page, plus Help pages, and points the help globals at
 * them: edition, temp path, HTML path, program help file and an open database connection. Its
 * destructor drops the connection and clears both edition flags. Together the tests trace the
 * chain from a control's caption, name and tag to a help key, from the key to a map id stored on
 * the widget, and from a query to a page path or a not-found page built from templates. They also
 * follow an id on to a pop-up, the help viewer or a message box, with dialogs, shell errors,
 * statuses and opened URLs checked through recorders.
 */
#include "../refdata/dictfixture.h"
#include "platform/browser/webbrowser.h"
#include "platform/jet/opening.h"
#include "platform/win/dialogresponder.h"
#include "platform/win/paths.h"
#include "refdata/datalocation.h"
#include "shell/helpkey.h"
#include "shell/helpservices.h"
#include "shell/helpserviceskeys.h"
#include "shell/helpservicespages.h"
#include "testsupport.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// Table cell holding UTF-8 text as a QString; null cells use QVariant() instead.
QVariant s(const char* text)
{
    return QString::fromUtf8(text);
}

// Latin-1 maps each byte written to one character; a file that cannot be opened reads as an empty
// string.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// An Auxil folder with the help database (first and second edition tables), the page
// templates and the blank page; a Help/Html folder with a few pages; a program help page.
struct HelpDisc {
    // Declared first, so the member initialisers below can already use its path.
    TempFolder dir;
    QString auxil = dir.path() + QStringLiteral("/Auxil/");
    QString html = dir.path() + QStringLiteral("/Help/Html/");
    QString program = dir.path() + QStringLiteral("/Help/Program/");

    HelpDisc()
    {
        QDir().mkpath(auxil);
        const QString db = auxil + QStringLiteral("HelpFile.mdb");
        const QList<jet::ColumnDef> helpColumns = {textColumn(QStringLiteral("formname")),
                                                   textColumn(QStringLiteral("controlname")),
                                                   integerColumn(QStringLiteral("MapId"))};
        // COLUMNS_Help appears twice (102, then 999) to show the first row wins; Nelbo02_Tutorials
        // is 12 here and 77 in HELPFileVKD, which tells which table was read.
        writeTable(db, QStringLiteral("HELPFile"), helpColumns,
                   {{s("COLUMNS"), s("COLUMNS_Lock_Unlock_Columns"), 101},
                    {s("COLUMNS"), s("COLUMNS_Help"), 102},
                    {s("COLUMNS"), s("COLUMNS_Then_By_1"), 103},
                    {s("COLUMNS"), s("COLUMNS_Then_By_Ascending_2"), 104},
                    {s("COLUMNS"), s("COLUMNS_Sort_By_Descending"), 105},
                    {s("COLUMNS"), s("COLUMNS_Help"), 999},
                    {s("SORT"), s("SORT_Help"), 200},
                    {s("FREE"), s("Nelbo02_Tutorials"), 12}});
        writeTable(db, QStringLiteral("HELPFileVKD"), helpColumns, {{s("FREE"), s("Nelbo02_Tutorials"), 77}});
        // Page rows cover an empty and a null folder, backslashes at both ends, mismatched case, a
        // doubled backslash, a folder climbing out of Help/Html, and an idxname holding a comma.
        writeTable(db, QStringLiteral("HTMLFile"),
                   {textColumn(QStringLiteral("idxname")), textColumn(QStringLiteral("dirname")),
                    textColumn(QStringLiteral("filename"))},
                   {{s("contacts"), s(""), s("contacts.htm")},
                    {s("nulldir"), QVariant(), s("contacts.htm")},
                    {s("sub"), s("\\Sub\\"), s("Page.htm")},
                    {s("casing"), s("SUB"), s("page.HTM")},
                    {s("doubled"), s("Sub\\\\Deep"), s("x.htm")},
                    {s("outside"), s("..\\.."), s("secret.htm")},
                    {s("a,b"), s("Sub"), s("comma.htm")}});
        // One header and footer pair per edition; the marker text in each shows which pair built
        // the not-found page.
        dir.write(QStringLiteral("Auxil/errheader.htm"), "<html><body><p>Not found: ");
        dir.write(QStringLiteral("Auxil/errfooter.htm"), "</p></body></html>");
        dir.write(QStringLiteral("Auxil/errheaderVKD.htm"), "<p>VKD: ");
        dir.write(QStringLiteral("Auxil/errfooterVKD.htm"), "</p>VKD");
        dir.write(QStringLiteral("Auxil/errheaderZIP.htm"), "<p>ZIP: ");
        dir.write(QStringLiteral("Auxil/errfooterZIP.htm"), "</p>ZIP");
        dir.write(QStringLiteral("Auxil/Blank.htm"), "<html></html>");
        dir.write(QStringLiteral("Help/Html/contacts.htm"), "<html>contacts</html>");
        dir.write(QStringLiteral("Help/Html/Sub/Page.htm"), "<html>page</html>");
        dir.write(QStringLiteral("Help/Html/Sub/Deep/x.htm"), "<html>x</html>");
        dir.write(QStringLiteral("Help/Program/Help.htm"), "<html><title>Help</title>Welcome</html>");
        dir.write(QStringLiteral("Help/Program/topic12.htm"), "<html><title>Twelve</title>Topic twelve</html>");
        // Tab-separated line giving id 12 its page and title; context help for id 12 relies on it.
        dir.write(QStringLiteral("Help/Program/Help.helpmap"), "12\ttopic12.htm\tTopic twelve\n");

        // Globals read by the functions under test; the connection below opens HelpFile.mdb by
        // name through AuxilConnectionText.
        setEdition(Edition::First, auxil);
        TempPath = dir.path() + QStringLiteral("/tmp/");
        QDir().mkpath(TempPath);
        HtmlPath = html;
        ProgramHelpFile = program + QStringLiteral("Help.htm");
        DbHelpFile = jet::Connection::create();
        DbHelpFile->Open(AuxilConnectionText(QStringLiteral("HelpFile.mdb")));
    }
    ~HelpDisc()
    {
        // Resetting the flags keeps a test that sets VKDFlag or ZIPFlag from changing the edition
        // seen by later tests.
        DbHelpFile.reset();
        VKDFlag = ZIPFlag = false;
    }

    // Two-column query in the form LookupFilePath resolves as a page: first column the folder,
    // second the file name.
    static QString pageQuery(const QString& idxname)
    {
        return QStringLiteral("Select dirname, filename from ") + TblHTMLFile + QStringLiteral(" where idxname = '")
            + idxname + QLatin1Char('\'');
    }
};

// Registered as the handler for file URLs, so anything opened through QDesktopServices is recorded
// instead.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

} // namespace

class TestHelpServices : public QObject {
    Q_OBJECT

private slots:
    // --- help keys ---
    void helpKeys_data()
    {
        // Key is the form name, an underscore, then the caption: its ampersand dropped, cut at the
        // first dot, the first slash and blanks made underscores, and the tag appended for Then
        // By.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("key");
        QTest::newRow("slash and blanks") << "Lock/Unlock Columns" << "cmdLock" << "" << "COLUMNS_Lock_Unlock_Columns";
        QTest::newRow("access key") << "&Help" << "cmdHelp" << "" << "COLUMNS_Help";
        QTest::newRow("cut at the dot") << "Sort by..." << "cmdSort" << "" << "COLUMNS_Sort_by";
        // Of a doubled ampersand, one survives.
        QTest::newRow("two ampersands lose the first") << "Save && Close" << "c" << "" << "COLUMNS_Save_&_Close";
        QTest::newRow("only the first slash") << "a/b/c" << "c" << "" << "COLUMNS_a_b/c";
        // Two blanks give one underscore and three give two.
        QTest::newRow("two blanks") << "Show  All" << "c" << "" << "COLUMNS_Show_All";
        QTest::newRow("three blanks keep one double") << "Show   All" << "c" << "" << "COLUMNS_Show__All";
        QTest::newRow("leading blank joins directly") << " Extra" << "c" << "" << "COLUMNS_Extra";
        QTest::newRow("then by takes the tag") << "Then By" << "c" << "3" << "COLUMNS_Then_By_3";
        // Ascending and Descending match only with exactly that case; with no tag they key Sort_By
        // and with a tag Then_By_<tag>.
        QTest::newRow("ascending without tag") << "Ascending" << "optAsc" << "" << "COLUMNS_Sort_By_Ascending";
        QTest::newRow("ascending with tag") << "&Ascending" << "optAsc" << "2" << "COLUMNS_Then_By_Ascending_2";
        QTest::newRow("descending without tag") << "Descending" << "optDesc" << "" << "COLUMNS_Sort_By_Descending";
        QTest::newRow("descending with tag") << "Descending" << "optDesc" << "1" << "COLUMNS_Then_By_Descending_1";
        QTest::newRow("ascending is exact") << "ascending" << "c" << "" << "COLUMNS_ascending";
        // A non-empty caption is used even when the name has a fixed key; only an empty caption
        // falls back to the name.
        QTest::newRow("caption wins over the name") << "Go" << "cboFlds" << "" << "COLUMNS_Go";
        QTest::newRow("fields list without tag") << "" << "cboFlds" << "" << "COLUMNS_Sort_By";
        // Names match without regard to case, and the tag picks Then_By_<tag> over Sort_By.
        QTest::newRow("fields list with tag") << "" << "CBOFLDS" << "1" << "COLUMNS_Then_By_1";
        QTest::newRow("main button QR") << "" << "cmdMainMenu" << "qr" << "COLUMNS_Create_Quick_Reports";
        // A name or tag with no fixed key leaves the bare "COLUMNS_", which matches no row.
        QTest::newRow("main button other tag") << "" << "cmdMainMenu" << "Maps" << "COLUMNS_";
        QTest::newRow("unlisted name") << "" << "txtOther" << "" << "COLUMNS_";
    }
    void helpKeys()
    {
        QFETCH(QString, caption);
        QFETCH(QString, name);
        QFETCH(QString, tag);
        QFETCH(QString, key);
        QCOMPARE(HelpKeyOf(QStringLiteral("COLUMNS"), caption, name, tag), key);
    }

    void fixedKeys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("key");
        // cboFlds takes Then_By_<tag> when tagged; a "(n)" index is ignored, but an unclosed "("
        // gives no key; cmdMainMenu needs a known tag, matched without regard to case.
        const char* const rows[][3] = {
            {"cboCategory", "", "Select_Filter_Type"},  {"cboColName1", "", "Column_Name_1"},
            {"cboColName2", "", "Column_Name_2"},       {"cboDecimal", "", "Decimals"},
            {"cboFlds", "", "Sort_By"},                 {"cboFlds", "4", "Then_By_4"},
            {"cboFlds(0)", "", "Sort_By"},              {"cboFlds(2)", "2", "Then_By_2"},
            {"cboFlds(", "", ""},
            {"cboIndDtl", "", "Select_Industry_or_Product"}, {"cboMultiplier", "", "Multiplier"},
            {"cboOp", "", "Comparison_Operator"},       {"cboOperator", "", "Operator"},
            {"cboTopics", "", "Type_of_Report"},        {"cmbTable", "", "Available_Tables"},
            {"cmdMainMenu", "QR", "Create_Quick_Reports"},
            {"cmdMainMenu", "Search", "Search_by_Geographic_Area_Industry_Product_Line_or_Data_Item"},
            {"cmdMainMenu", "faq", "Frequently_Asked_Questions"}, {"cmdMainMenu", "", ""},
            {"cmdMove", "", "Reorder_Column"},          {"grdDataSet", "", "File_Title"},
            {"grdFldItems", "", "Field_Description"},   {"grdProducts", "", "Industry_or_Products"},
            {"Label2", "", "DATA_ITEM"},                {"lstColList", "", "Column_List"},
            {"lstShop", "", "Current_Filters"},         {"ssGeoSel", "", "Geographic_Area"},
            {"ssGridTree", "", "Select_Filter"},        {"ssIndProd", "", "Industry_or_Products"},
            {"TreeList", "", "Selection_List"},         {"txtDataItems", "", "Filter_Value"},
            {"txtFileDesc", "", "File_Description"},    {"txtProdInd", "", "Keywords"},
            {"txtKeyword", "", "Enter_Keywords"},       {"txtKeywords", "", "Enter_Keywords"},
            {"txtNothing", "", ""},
        };
        // Row names join name and tag, so rows for the same control stay apart.
        for (const auto& row : rows)
            QTest::addRow("%s %s", row[0], row[1]) << row[0] << row[1] << row[2];
    }
    void fixedKeys()
    {
        QFETCH(QString, name);
        QFETCH(QString, tag);
        QFETCH(QString, key);
        QCOMPARE(FixedHelpKey(name, tag), key);
    }

    // --- SetHelpIDs and GetHelpMapID ---
    void setHelpIDsGivesEachControlItsRowsId()
    {
        // SetHelpIDs builds each child's key, including children inside the frame, and stores the
        // first matching HELPFile MapId: "&Help" keys COLUMNS_Help → 102; cboFlds tag 1 keys
        // COLUMNS_Then_By_1 → 103; Ascending tag 2 → 104; untagged Descending → 105.
        HelpDisc disc;
        QWidget form;
        auto* lock = new QPushButton(QStringLiteral("Lock/Unlock Columns"), &form);
        auto* help = new QPushButton(QStringLiteral("&Help"), &form);
        auto* fields = new QComboBox(&form);
        fields->setObjectName(QStringLiteral("cboFlds"));
        fields->setProperty("Tag", QStringLiteral("1"));
        auto* other = new QLineEdit(&form);
        other->setObjectName(QStringLiteral("txtUnknown"));
        // Preset id that the next calls must leave alone, since no row matches this control.
        setWhatsThisHelpID(other, 77);
        auto* frame = new QGroupBox(QStringLiteral("Order"), &form);
        auto* ascending = new QRadioButton(QStringLiteral("Ascending"), frame);
        ascending->setProperty("Tag", QStringLiteral("2"));
        auto* descending = new QRadioButton(QStringLiteral("Descending"), frame);

        SetHelpIDs(&form, QStringLiteral("COLUMNS"));
        QCOMPARE(WhatsThisHelpID(lock), 101L);
        QCOMPARE(WhatsThisHelpID(help), 102L); // the first of two rows
        QCOMPARE(WhatsThisHelpID(fields), 103L);
        QCOMPARE(WhatsThisHelpID(ascending), 104L);
        QCOMPARE(WhatsThisHelpID(descending), 105L);
        QCOMPARE(WhatsThisHelpID(other), 77L); // no row: kept
        // The group box key COLUMNS_Order has no row, so it keeps the default 0.
        QCOMPARE(WhatsThisHelpID(frame), 0L);
    }

    void setHelpIDsWithoutRowsKeepsEveryId()
    {
        HelpDisc disc;
        QWidget form;
        auto* help = new QPushButton(QStringLiteral("&Help"), &form);
        setWhatsThisHelpID(help, 5);
        SetHelpIDs(&form, QStringLiteral("NO_SUCH_FORM"));
        // A form name with an apostrophe must neither fail nor change the id.
        SetHelpIDs(&form, QStringLiteral("O'Brien")); // a quote stays inside the value
        QCOMPARE(WhatsThisHelpID(help), 5L);
    }

    void getHelpMapID()
    {
        HelpDisc disc;
        // Keys match without regard to case; an unknown key and one with an apostrophe both give
        // 0.
        QCOMPARE(GetHelpMapID(QStringLiteral("COLUMNS_Help")), 102L);
        QCOMPARE(GetHelpMapID(QStringLiteral("columns_help")), 102L);
        QCOMPARE(GetHelpMapID(QStringLiteral("No_Such_Key")), 0L);
        QCOMPARE(GetHelpMapID(QStringLiteral("It's")), 0L);
        // With VKDFlag set the second-edition table answers: 77 in place of 12.
        VKDFlag = true;
        QCOMPARE(GetHelpMapID(QStringLiteral("Nelbo02_Tutorials")), 77L);
    }

    // --- LookupFilePath ---
    void lookupPage_data()
    {
        QTest::addColumn<QString>("idxname");
        // The stored folder is turned into a path: backslashes become slashes, outer ones are
        // trimmed, doubles merge, and the match ignores case while returning the on-disk names,
        // e.g. SUB + page.HTM gives Sub/Page.htm.
        QTest::addColumn<QString>("relative");
        QTest::newRow("empty folder") << "contacts" << "contacts.htm";
        QTest::newRow("null folder") << "nulldir" << "contacts.htm";
        QTest::newRow("separators on both sides") << "sub" << "Sub/Page.htm";
        QTest::newRow("found without regard to case") << "casing" << "Sub/Page.htm";
        QTest::newRow("doubled separators") << "doubled" << "Sub/Deep/x.htm";
    }
    void lookupPage()
    {
        QFETCH(QString, idxname);
        QFETCH(QString, relative);
        HelpDisc disc;
        ShellRecorder shell;
        QCOMPARE(LookupFilePath(HelpDisc::pageQuery(idxname), DbHelpFile, HtmlPath, QStringLiteral("Topic")),
                 disc.html + relative);
        QVERIFY(shell.errors.isEmpty());
        // A lookup that finds its page writes no not-found page.
        QVERIFY(!QFile::exists(NotFoundPagePath()));
    }

    void lookupPageNeverLeavesTheHelpFolder()
    {
        HelpDisc disc;
        ShellRecorder shell;
        // secret.htm sits at the disc root, where ..\.. from Help/Html leads, so the not-found
        // result means the folder was refused, not the file missing.
        disc.dir.write(QStringLiteral("secret.htm"), "private");
        QCOMPARE(LookupFilePath(HelpDisc::pageQuery(QStringLiteral("outside")), DbHelpFile, HtmlPath,
                                QStringLiteral("Outside")),
                 NotFoundPagePath());
        // The not-found page names the topic asked for.
        QVERIFY(readAll(NotFoundPagePath()).contains(QStringLiteral("Outside")));
    }

    void lookupValue()
    {
        HelpDisc disc;
        ShellRecorder shell;
        // A query other than the dirname/filename page query returns its first field as text:
        // MapId 200 comes back as "200".
        QCOMPARE(LookupFilePath(QStringLiteral("select MapId from HELPFile where controlname = 'SORT_Help'"),
                                DbHelpFile, HtmlPath, QStringLiteral("none")),
                 QStringLiteral("200"));
        // A comma inside the quoted value does not make it a page query.
        QCOMPARE(LookupFilePath(QStringLiteral("select filename from HTMLFile where idxname = 'a,b'"), DbHelpFile,
                                HtmlPath, QStringLiteral("none")),
                 QStringLiteral("comma.htm"));
        // A value keeps its own backslashes.
        QCOMPARE(LookupFilePath(QStringLiteral("select dirname from HTMLFile where idxname = 'doubled'"), DbHelpFile,
                                HtmlPath, QStringLiteral("none")),
                 QStringLiteral("Sub\\\\Deep"));
        QVERIFY(shell.errors.isEmpty());
    }

    void lookupWithoutRow()
    {
        HelpDisc disc;
        ShellRecorder shell;
        // Removed first, so the existence check below sees only what this lookup writes.
        QFile::remove(NotFoundPagePath());
        // A table topic of the census's whole-file series gets the blank page; no page is written.
        QCOMPARE(LookupFilePath(HelpDisc::pageQuery(QStringLiteral("none")), DbHelpFile, HtmlPath,
                                QStringLiteral("TL0200TL00")),
                 disc.auxil + QStringLiteral("Blank.htm"));
        QVERIFY(!QFile::exists(NotFoundPagePath()));

        // Topic HTML-escaped between the first-edition header and footer.
        const QString expected =
            QStringLiteral("<html><body><p>Not found: Sales &amp; receipts &lt;script&gt;</p></body></html>");
        for (int i = 0; i < 2; ++i) { // written whole each time: the page never grows
            QCOMPARE(LookupFilePath(HelpDisc::pageQuery(QStringLiteral("none")), DbHelpFile, HtmlPath,
                                    QStringLiteral("Sales & receipts <script>")),
                     NotFoundPagePath());
            QCOMPARE(readAll(NotFoundPagePath()), expected);
        }
        // A null topic leaves empty text between header and footer.
        LookupFilePath(HelpDisc::pageQuery(QStringLiteral("none")), DbHelpFile, HtmlPath, QString());
        QCOMPARE(readAll(NotFoundPagePath()), QStringLiteral("<html><body><p>Not found: </p></body></html>"));
        QVERIFY(shell.errors.isEmpty());
    }

    void lookupFailureShowsTheErrorBox()
    {
        HelpDisc disc;
        ShellRecorder shell;
        // A failing query returns an empty path and reports exactly one error.
        QCOMPARE(LookupFilePath(QStringLiteral("select nothing from NoSuchTable"), DbHelpFile, HtmlPath,
                                QStringLiteral("x")),
                 QString());
        QCOMPARE(shell.errors.size(), 1);
    }

    // --- the not-found page ---
    void notFoundPageTemplates_data()
    {
        // The flags choose the template pair: none uses the first-edition pair, vkd the VKD pair,
        // and zip the ZIP pair even when vkd is set too.
        QTest::addColumn<bool>("vkd");
        QTest::addColumn<bool>("zip");
        QTest::addColumn<QString>("page");
        QTest::newRow("first edition") << false << false << "<html><body><p>Not found: T</p></body></html>";
        QTest::newRow("second edition") << true << false << "<p>VKD: T</p>VKD";
        QTest::newRow("zip-code edition") << false << true << "<p>ZIP: T</p>ZIP";
        QTest::newRow("zip wins over second") << true << true << "<p>ZIP: T</p>ZIP";
    }
    void notFoundPageTemplates()
    {
        QFETCH(bool, vkd);
        QFETCH(bool, zip);
        QFETCH(QString, page);
        HelpDisc disc;
        VKDFlag = vkd;
        ZIPFlag = zip;
        // The page is written straight to NotFoundPagePath.
        MakeNotFoundPage(QStringLiteral("T"));
        QCOMPARE(readAll(NotFoundPagePath()), page);
    }

    void notFoundPageWithoutTemplates()
    {
        HelpDisc disc;
        // Without the header the page is the text plus the footer; once the footer is gone too,
        // the text alone.
        QFile::remove(disc.auxil + QStringLiteral("errheader.htm"));
        MakeNotFoundPage(QStringLiteral("First"));
        // é fits the code page and stays one byte, read back by readAll's Latin-1; the arrow
        // U+2192 is written as &#8594;.
        MakeNotFoundPage(QStringLiteral("Caf\u00e9 \u2192 Second"));
        // ANSI text: characters the code page lacks go in as references.
        QCOMPARE(readAll(NotFoundPagePath()), QStringLiteral("Caf\u00e9 &#8594; Second</p></body></html>"));
        QFile::remove(disc.auxil + QStringLiteral("errfooter.htm"));
        MakeNotFoundPage(QStringLiteral("Third"));
        QCOMPARE(readAll(NotFoundPagePath()), QStringLiteral("Third"));
        // The page goes to the temp folder; the removed template is not written back onto the
        // disc.
        QVERIFY(!QFile::exists(disc.auxil + QStringLiteral("errfooter.htm"))); // the disc is not written to
    }

    void notFoundPageLivesInAPrivateFolder()
    {
        HelpDisc disc;
        // Private folder under the system temp folder, holding notfound.htm.
        const QString folder = UserTempFolder();
        QVERIFY(folder.startsWith(SystemTempFolder()));
        QCOMPARE(NotFoundPagePath(), folder + QStringLiteral("notfound.htm"));
        // 0x0077 masks the group and other permission bits of QFileDevice, so only the owner may
        // use the folder.
        QCOMPARE(QFile::permissions(folder) & 0x0077, QFileDevice::Permissions());
        // A link planted where the folder would be is not followed.
        QDir(folder).removeRecursively();
        TempFolder elsewhere;
        // chopped(1) drops the trailing slash, so the link takes the folder's own name.
        QVERIFY(QFile::link(elsewhere.path(), folder.chopped(1)));
        // Once its path is a link, UserTempFolder picks another folder.
        QVERIFY(UserTempFolder() != folder);
        MakeNotFoundPage(QStringLiteral("x"));
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }

    // --- context help ---
    void contextHelpInEachEdition()
    {
        HelpDisc disc;
        UrlCatcher catcher;
        // file URLs go to catcher.open, so the test can see what would be opened.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");

        // In the first edition id 0 gets no pop-up; id 12 gets one from Help.helpmap without
        // opening any URL.
        ShowContextHelp(0);
        QVERIFY(!HelpCSH().popup());
        ShowContextHelp(12);
        QVERIFY(HelpCSH().popup() && HelpCSH().popup()->isVisible());
        QVERIFY(catcher.opened.isEmpty());
        HelpCSH().popup()->close();

        VKDFlag = true;
        // The second edition opens the program help page whatever the id and shows no pop-up.
        ShowContextHelp(0); // the second edition opens the program help page whatever the id
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(ProgramHelpFile)});
        QVERIFY(!HelpCSH().popup()->isVisible());
        // Unset, so file URLs opened later are not sent to the catcher once it is gone.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }

    // Help asked for while the help database could not be read says why in one box, in place of
    // nothing or of "No help Available for this item".
    void helpWithoutItsDatabaseSaysWhy()
    {
        HelpDisc disc;
        // Closing and setting the open failure makes the next open fail with this message.
        DbHelpFile->Close();
        jet::SetOpenFailure(*DbHelpFile, QStringLiteral("The disc looks damaged: HelpFile.mdb cannot be read."));
        DialogResponder& responder = DialogResponder::instance();
        responder.clear();
        // Every dialog gets a default reply, so neither call waits for input.
        responder.answerAnyWith([](const DialogRequest&) { return DialogReply{}; });
        const QString said = QStringLiteral("Help cannot be shown.\r\n\r\nThe disc looks damaged: HelpFile.mdb cannot be read.");
        // Both context help and help topics must add exactly one box: the fixed lead line, a blank
        // line, then the failure message.
        for (const std::function<void()>& ask : std::initializer_list<std::function<void()>>{
                 [] { ShowContextHelp(GetHelpMapID(QStringLiteral("COLUMNS_Help"))); }, [] { ShowHelpTopic(0); }}) {
            const qsizetype before = responder.shown().size();
            ask();
            QCOMPARE(responder.shown().size(), before + 1);
            QCOMPARE(responder.shown().last().title, QStringLiteral("Damaged disc"));
            QCOMPARE(responder.shown().last().prompt, said);
        }
        // No pop-up is left showing after the failures.
        QVERIFY(!HelpCSH().popup() || !HelpCSH().popup()->isVisible());
        responder.clear();
    }

    // F1 anywhere: the pop-up of the focused control, or of the nearest control around it that
    // has help, beside that control; where none has, the contents of the program help.
    void f1ShowsTheHelpNearestTheFocus_data()
    {
        QTest::addColumn<bool>("ownId");
        QTest::addColumn<bool>("parentId");
        QTest::addColumn<QString>("shows");
        QTest::newRow("the control's own") << true << false << "pop-up at the control";
        QTest::newRow("the control's frame") << false << true << "pop-up at the frame";
        QTest::newRow("none: the contents") << false << false << "contents";
    }
    void f1ShowsTheHelpNearestTheFocus()
    {
        QFETCH(bool, ownId);
        QFETCH(bool, parentId);
        QFETCH(QString, shows);
        HelpDisc disc;
        // Installed before the key press, so F1 reaches the help handler.
        InstallF1Help();
        QWidget window;
        // Fixed geometry, so the pop-up's screen position can be checked against the control.
        window.setGeometry(100, 100, 400, 300);
        auto* frame = new QWidget(&window);
        frame->setGeometry(20, 40, 300, 200);
        auto* field = new QLineEdit(frame);
        field->setGeometry(10, 100, 120, 22);
        // Id 0 counts as no help; 12 has a topic.
        setWhatsThisHelpID(field, ownId ? 12 : 0);
        setWhatsThisHelpID(frame, parentId ? 12 : 0);
        // A topic read earlier is not what F1 shows later.
        QVERIFY(HelpCSH().RH_ShowHelp(nullptr, ProgramHelpFile, RoboHelp_CSH::HH_HELP_CONTEXT, 12));
        HelpCSH().viewer()->close();
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F1);
        if (shows == QLatin1String("contents")) {
            QVERIFY(HelpCSH().viewer() && HelpCSH().viewer()->isVisible());
            QCOMPARE(HelpCSH().viewer()->page()->LocationPath(), ProgramHelpFile);
            HelpCSH().viewer()->close();
        } else {
            QVERIFY(HelpCSH().popup() && HelpCSH().popup()->isVisible());
            const QWidget* at = ownId ? static_cast<QWidget*>(field) : frame;
            // The pop-up's top-left must fall within the control's screen rectangle extended 4
            // pixels below it.
            QVERIFY(QRect(at->mapToGlobal(QPoint(0, 0)), at->size() + QSize(0, 4)).contains(HelpCSH().popup()->pos()));
            HelpCSH().popup()->close();
        }
        // None of the three cases shows a dialog.
        QCOMPARE(DialogResponder::instance().shown().size(), 0);
    }

    void helpTopic()
    {
        HelpDisc disc;
        ShellRecorder shell;
        // The "no help" message box is answered with OK.
        DialogResponder::instance().answerButton(vbOK);
        // Id 0 shows the message box and sets no status text.
        ShowHelpTopic(0);
        QCOMPARE(DialogResponder::instance().shown().size(), 1);
        QCOMPARE(DialogResponder::instance().shown().first().prompt, QStringLiteral("No help Available for this item"));
        QVERIFY(shell.statuses.isEmpty());

        ShowHelpTopic(12);
        // Status text is shown during the lookup and then cleared with an empty string; the
        // override cursor is removed again afterwards.
        QCOMPARE(shell.statuses,
                 QStringList({QStringLiteral("Looking up help reference, please wait..."), QString()}));
        QVERIFY(HelpCSH().viewer() && HelpCSH().viewer()->isVisible());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        HelpCSH().viewer()->close();
    }
};

NELBO_TEST_MAIN(TestHelpServices)
#include "tst_helpservices.moc"
