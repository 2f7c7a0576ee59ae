// Report and survey files of a damaged disc. A file that a report reads whole, without a table
// or column the report reads, is named in one message and that report does not show; survey
// names that cannot be read are said where they would show, and their codes show instead; the
// zip-code edition's sector database is checked table by table at start-up, and without its ZIP
// dictionary its quick reports and maps still show the other areas.

#include "../shell/discfixture.h"
#include "../tableview/dictionarydamage.h"
#include "../trees/treewalk.h"
#include "quickfixture.h"

#include "app/programwindows.h"
#include "platform/browser/webbrowser.h"
#include "platform/tree/sstree.h"
#include "platform/tree/sstreemodel.h"
#include "platform/tree/treenode.h"
#include "platform/win/dialogresponder.h"
#include "quickreports/frmcravail.h"
#include "quickreports/frmcrfileinfo.h"
#include "quickreports/frmpdfmaps.h"
#include "quickreports/frmquick.h"
#include "quickreports/quicktopics.h"
#include "refdata/damageddisc.h"
#include "refdata/datalocation.h"
#include "refdata/dictionaries.h"
#include "search/frmdataset02.h"
#include "search/frmdatasetvkd.h"
#include "search/searchwindow.h"
#include "shell/childwindows.h"
#include "shell/documentwindow.h"
#include "shell/editions.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/searchstate.h"
#include "shell/startup.h"

#include <QAction>
#include <QDir>
#include <QScopeGuard>

using namespace nelbo;

namespace {

using test::DictionaryFault;

template <typename W> int shownWindows()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<W*>(widget) && widget->isVisible();
    return count;
}

// The prompts shown from `from` on.
QStringList promptsSince(qsizetype from)
{
    QStringList prompts;
    const auto& shown = DialogResponder::instance().shown();
    for (qsizetype i = from; i < shown.size(); ++i)
        prompts << shown.at(i).prompt;
    return prompts;
}

// Every box shown from `from` on, as "title: text".
QStringList boxesSince(qsizetype from)
{
    QStringList boxes;
    const auto& shown = DialogResponder::instance().shown();
    for (qsizetype i = from; i < shown.size(); ++i)
        boxes << shown.at(i).title + QStringLiteral(": ") + shown.at(i).prompt;
    return boxes;
}

// Garbles the middle third of the file, as damage in one place of a disc does.
bool garble(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(file.size() / 3) &&
           file.write(QByteArray(int(file.size() / 3), '\x5a')) > 0;
}

// Cuts the file to half its length, as a copy that stopped half-way leaves it.
bool truncate(const QString& path)
{
    QFile file(path);
    return file.resize(file.size() / 2);
}

void chooseTopic(frmQuick& quick, int topic)
{
    quick.cboTopics->setCurrentIndex(topic);
    emit quick.cboTopics->activated(topic);
}

void addFaults(const char* file, const char* table, const char* column, const char* textColumn)
{
    QTest::addRow("%s without its table %s", file, table) << file << table << QString() << int(DictionaryFault::TableMissing);
    QTest::addRow("%s without %s", file, column) << file << table << column << int(DictionaryFault::ColumnMissing);
    QTest::addRow("%s with %s as numbers", file, textColumn) << file << table << textColumn
                                                              << int(DictionaryFault::ColumnRetyped);
}

} // namespace

class TestDamagedReports : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();
    std::unique_ptr<test::DiscCopy> m_disc;

    // A fresh copy of the disc (below `installDir`) with the fault made in one Auxil file.
    bool damagedCopy(const QString& installDir, const QString& file, const QString& table, const QString& column,
                     int fault)
    {
        m_disc = std::make_unique<test::DiscCopy>(installDir);
        return m_disc->ready() &&
               test::writeDamagedDictionary(m_disc->dataRoot() + QStringLiteral("Auxil/") + file, DictionaryFault(fault),
                                            table, column);
    }

    void addColumns()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("fault");
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Nelbo02"));
        test::InstallShellAlone();
        InstallProgramWindows();
        if (!test::DiscCopy().ready())
            QSKIP("the sample disc has not been made beside the program");
    }

    void init() { responder.answerAnyWith([](const DialogRequest&) { return DialogReply{}; }); }

    void cleanup()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isWindow() && widget != (MainFormLoaded() ? &MainForm() : nullptr))
                widget->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloseDictionaries();
        if (MainFormLoaded())
            delete &MainForm();
        m_disc.reset();
        responder.clear();
    }

    // Information > Data Availability and Contacts for Data Users read their files whole.
    void reportFile_data()
    {
        addColumns();
        addFaults("AvailGeo.mdb", "AvailGeo", "LevelName", "Program");
        addFaults("AvailInd.mdb", "AvailInd", "ProgramName", "LevelCode");
        addFaults("DD_SURVINSTCOMM.mdb", "DD_SURVINSTCOMM", "Contact", "Program");
    }
    void reportFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, fault);
        QVERIFY(damagedCopy({}, file, table, column, fault));
        m_disc->startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
        QVERIFY(LoadMainForm());
        QVERIFY2(responder.shown().isEmpty(), qPrintable(promptsSince(0).join(QLatin1Char('/'))));

        const bool contacts = file.startsWith(QLatin1String("DD_SURVINSTCOMM"));
        MainForm().menuEntry(contacts ? QStringLiteral("mnuIContacts") : QStringLiteral("mnuIDataAvail"))->trigger();
        const QStringList said = promptsSince(0);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(file), qPrintable(said.first()));
        if (contacts) {
            QCOMPARE(shownWindows<frmCRFileInfo>(), 0);
        } else {
            // The other availability report reads a whole file and shows.
            const bool geo = table == QLatin1String("AvailGeo");
            QCOMPARE(shownWindows<frmCRAvailGeo>(), geo ? 0 : 1);
            QCOMPARE(shownWindows<frmCRAvailInd>(), geo ? 1 : 0);
        }
        QVERIFY(responder.failures().isEmpty());
    }

    // Without the programmes' or the sectors' names, the search window's tree shows codes and
    // says why once; the contacts report says so too.
    void unreadSurveyNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("programmes");
        QTest::newRow("programmes") << "DD_SURVINSTPAR.mdb" << "DD_SURVINSTPAR" << true;
        QTest::newRow("instruments") << "DD_SURVINST.mdb" << "DD_SURVINST" << false;
    }
    void unreadSurveyNames()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(bool, programmes);
        QVERIFY(damagedCopy({}, file, table, {}, int(DictionaryFault::TableMissing)));
        m_disc->startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
        QVERIFY(LoadMainForm());
        QCOMPARE(responder.shown().size(), 1);
        QVERIFY2(responder.shown().first().prompt.contains(file), qPrintable(responder.shown().first().prompt));

        frmDataSet02State.ProgCode.clear();
        ShowDataSet02();
        const QStringList said = promptsSince(1);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(file) && said.first().contains(QLatin1String("codes instead")),
                 qPrintable(said.first()));
        SSTreeModel& tree = *DataSet02Window()->ssSearchTree->Nodes();
        TreeNode* census = tree.find(QStringLiteral("TL"));
        QVERIFY(census);
        census->setExpanded(true);
        QVERIFY(census->Children() > 0);
        QVERIFY(!tree.FirstNode()->Text().isEmpty());
        if (programmes)
            QCOMPARE(census->Text(), QStringLiteral("TL"));
        for (int i = 0; i < census->Children(); ++i)
            QVERIFY2(!census->Child(i)->Text().isEmpty(), qPrintable(census->Child(i)->Key()));

        if (programmes) {
            MainForm().menuEntry(QStringLiteral("mnuIContacts"))->trigger();
            const QStringList contacts = promptsSince(2);
            QCOMPARE(contacts.size(), 1);
            QVERIFY2(contacts.first().contains(file) && contacts.first().contains(QLatin1String("programme codes")),
                     qPrintable(contacts.first()));
            QCOMPARE(shownWindows<frmCRFileInfo>(), 1);
        }
        QVERIFY(responder.failures().isEmpty());
    }

    // A damaged help database is named at start-up; what needs it says so where it is used, once
    // a use: help asked for (What's This?, Search's Help), Search and PDF Maps as they open (their
    // pages, not again at each file or area), and the pages of the Information and Help menus,
    // which open no blank window.
    void damagedHelpFileIsSaidWhereUsed_data()
    {
        QTest::addColumn<QString>("installDir");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("fault"); // -1: its bytes garbled
        QTest::newRow("first edition, garbled") << "" << "MAX" << "HelpFile.mdb" << -1;
        QTest::newRow("first edition, pages table gone") << "" << "MAX" << "HelpFile.mdb" << int(DictionaryFault::TableMissing);
        QTest::newRow("zip-code edition, garbled") << "Nelbo02/" << "RADUVOZU" << "HelpFileZ.mdb" << -1;
    }
    void damagedHelpFileIsSaidWhereUsed()
    {
        QFETCH(QString, installDir);
        QFETCH(QString, keyword);
        QFETCH(QString, file);
        QFETCH(int, fault);
        m_disc = std::make_unique<test::DiscCopy>(installDir);
        const QString path = m_disc->dataRoot() + QStringLiteral("Auxil/") + file;
        if (fault < 0) {
            QVERIFY(garble(path));
        } else {
            QVERIFY(test::writeDamagedDictionary(path, DictionaryFault(fault), QStringLiteral("HTMLFile") +
                                                     (file.endsWith(QLatin1String("Z.mdb")) ? QStringLiteral("Z") : QString()), {}));
        }
        m_disc->startAs(QStringLiteral("nelbo02"), keyword);
        QVERIFY(LoadMainForm());
        MainForm().show();
        QCOMPARE(boxesSince(0).size(), 1);
        QVERIFY2(boxesSince(0).first().startsWith(QStringLiteral("Damaged disc: ")) && boxesSince(0).first().contains(file),
                 qPrintable(boxesSince(0).first()));
        const QString why = DamagedFileText(file);
        QVERIFY2(why.contains(file), qPrintable(why));
        auto saysOnce = [&](qsizetype from, const QString& what) {
            const QStringList said = boxesSince(from);
            return said == QStringList{QStringLiteral("Damaged disc: ") + what + QStringLiteral(" cannot be shown.\r\n\r\n") + why};
        };

        // What's This? on a start button.
        frmMain& form = MainForm();
        QTest::mousePress(form.cmdMain(1), Qt::RightButton, {}, QPoint(5, 5));
        NELBO_TRY_VERIFY(form.mnuWhat()->isVisible());
        form.mnuWhat()->hide();
        form.mnuWhat()->actions().first()->trigger();
        QVERIFY2(saysOnce(1, QStringLiteral("Help")), qPrintable(boxesSince(1).join(QLatin1Char('/'))));

        childWindows().showSearch = [] { ShowDataSet02(); };
        MainForm().menuEntry(IndexedName(QStringLiteral("mnuTMenu"), 1))->trigger();
        frmDataSet02* search = DataSet02Window();
        QVERIFY(search && search->isVisible());
        QVERIFY2(saysOnce(2, QStringLiteral("File descriptions")), qPrintable(boxesSince(2).join(QLatin1Char('/'))));
        // Its files, each clicked, say nothing more.
        SSTree& files = *search->ssFileNames;
        QVERIFY(files.Nodes()->Count() > 0);
        for (int i = 1; i <= std::min(3, files.Nodes()->Count()); ++i) {
            const QModelIndex index = files.Nodes()->indexOf(files.Nodes()->Item(i));
            test::settle();
            files.scrollTo(index);
            QTest::mouseClick(files.viewport(), Qt::LeftButton, {},
                              files.visualRect(index).intersected(files.viewport()->rect()).center());
            QCOMPARE(files.SelectedItem(), files.Nodes()->Item(i));
        }
        QVERIFY2(boxesSince(3).isEmpty(), qPrintable(boxesSince(3).join(QLatin1Char('/'))));

        QTest::mouseClick(search->cmdDataSet[4], Qt::LeftButton);
        QVERIFY2(saysOnce(3, QStringLiteral("Help")), qPrintable(boxesSince(3).join(QLatin1Char('/'))));

        // PDF Maps as they open, and not again at an area's map.
        MainForm().menuEntry(IndexedName(QStringLiteral("mnuTMenu"), 2))->trigger();
        frmPDFMaps* maps = PDFMapsWindow();
        QVERIFY(maps);
        QVERIFY2(saysOnce(4, QStringLiteral("The maps and notes of areas")), qPrintable(boxesSince(4).join(QLatin1Char('/'))));
        QVERIFY(test::clickNode(*maps->ssDispGeo, QStringLiteral("Geography (Tollaby) > United States > States > Iowa")));
        QTest::mouseClick(maps->cmdOK, Qt::LeftButton);
        QVERIFY2(boxesSince(5).isEmpty(), qPrintable(boxesSince(5).join(QLatin1Char('/'))));

        MainForm().menuEntry(QStringLiteral("mnuIAboutTollaby"))->trigger();
        QVERIFY2(saysOnce(5, QStringLiteral("The page \"%1\"").arg(AboutEditionTitle())),
                 qPrintable(boxesSince(5).join(QLatin1Char('/'))));
        MainForm().menuEntry(QStringLiteral("mnuIFAQ"))->trigger();
        QVERIFY2(saysOnce(6, QStringLiteral("The page \"Frequently Asked Questions\"")),
                 qPrintable(boxesSince(6).join(QLatin1Char('/'))));
        QVERIFY(!Footnote().form() || !Footnote().form()->isVisible());
        QVERIFY(responder.failures().isEmpty());
    }

    // Without the disc's quick-report database there are no quick reports: their menu entry says
    // why, as start-up did, in one box, and opens no window.
    void quickReportsWithoutTheirDatabase_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("title");
        QTest::newRow("missing") << "missing" << "Missing file";
        QTest::newRow("garbled") << "garbled" << "Damaged disc";
        QTest::newRow("without the table GeoRpt") << "table" << "Damaged disc";
    }
    void quickReportsWithoutTheirDatabase()
    {
        QFETCH(QString, damage);
        QFETCH(QString, title);
        m_disc = std::make_unique<test::DiscCopy>();
        const QString path = m_disc->dataRoot() + QStringLiteral("Auxil/QuickRpt.mdb");
        if (damage == QLatin1String("missing"))
            QVERIFY(QFile::remove(path));
        else if (damage == QLatin1String("garbled"))
            QVERIFY(garble(path));
        else
            QVERIFY(test::writeDamagedDictionary(path, DictionaryFault::TableMissing, QStringLiteral("GeoRpt"), {}));
        m_disc->startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
        QVERIFY(LoadMainForm());
        MainForm().show();
        QCOMPARE(boxesSince(0).size(), 1);
        QVERIFY2(boxesSince(0).first().startsWith(title + QStringLiteral(": ")) &&
                     boxesSince(0).first().contains(QStringLiteral("QuickRpt.mdb")),
                 qPrintable(boxesSince(0).first()));

        QAction* entry = MainForm().menuEntry(IndexedName(QStringLiteral("mnuTMenu"), 0));
        entry->trigger();
        test::settle();
        QCOMPARE(boxesSince(1), QStringList{title + QStringLiteral(": Quick Reports cannot be shown.\r\n\r\n") +
                                            DamagedFileText(QStringLiteral("QuickRpt.mdb"))});
        QVERIFY(!QuickReportsWindow());
        QVERIFY(entry->isEnabled());
        QVERIFY(!MainForm().picMain()->isHidden()); // the start panel, as before
        QVERIFY(responder.failures().isEmpty());
    }

    // A report whose data file cannot be read says why, in one box; Get Report and Detach Report
    // go off, so that no second box calls the node's data not yet available.
    void aFillThatFailsSaysWhyOnce_data()
    {
        QTest::addColumn<QString>("file"); // in the data folder
        QTest::addColumn<bool>("missing"); // else cut short
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("node");
        const QString iowa = QStringLiteral("Geography (Tollaby) > United States > States > Iowa");
        QTest::newRow("area report, census file missing") << "Sector00/TL0200A1.mdb" << true << 0 << iowa;
        QTest::newRow("area report, census file cut short") << "Sector00/TL0200A1.mdb" << false << 0 << iowa;
        QTest::newRow("owners' area report, file cut short")
            << "GRN/GR0200A1.mdb" << false << 1 << "Geography (Grennick) > United States";
        QTest::newRow("industry report, census file cut short")
            << "Sector00/TL0200A1.mdb" << false << 2 << "NAICS Industry (Tollaby) > 21 Mining";
        QTest::newRow("product report, file cut short")
            << "Sector00/TL0200SL1.mdb" << false << 4 << QuickTopics().at(4).text + QStringLiteral(" > 22 Utilities");
    }
    void aFillThatFailsSaysWhyOnce()
    {
        QFETCH(QString, file);
        QFETCH(bool, missing);
        QFETCH(int, topic);
        QFETCH(QString, node);
        m_disc = std::make_unique<test::DiscCopy>();
        m_disc->startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
        QVERIFY(LoadMainForm());
        MainForm().show();
        // The data folder as the disc's, but for the one file.
        const test::TempFolder data;
        for (const QString& folder : {QStringLiteral("Sector00"), QStringLiteral("GRN")}) {
            QDir().mkpath(data.file(folder));
            for (const QString& name : QDir(DataPath + folder).entryList(QDir::Files))
                QVERIFY(QFile::link(DataPath + folder + QLatin1Char('/') + name, data.file(folder + QLatin1Char('/') + name)));
        }
        QVERIFY(QFile::remove(data.file(file)));
        if (!missing)
            QVERIFY(QFile::copy(DataPath + file, data.file(file)) &&
                    QFile::setPermissions(data.file(file), QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                    truncate(data.file(file)));
        const QString dataPath = std::exchange(DataPath, data.path() + QLatin1Char('/'));
        const auto back = qScopeGuard([dataPath] { DataPath = dataPath; });

        MainForm().menuEntry(IndexedName(QStringLiteral("mnuTMenu"), 0))->trigger();
        frmQuick* quick = QuickReportsWindow();
        QVERIFY(quick);
        chooseTopic(*quick, topic);
        // The disc asked for, for a file that is not there, is not at hand.
        responder.answerAnyWith([](const DialogRequest&) { return DialogReply{false, vbCancel, {}, {}}; });
        QVERIFY(test::clickNode(*quick->TreeList, node));
        // As the file's open, or its first rows, find it: a Jet file is read whole as it opens.
        const QStringList said = boxesSince(0);
        QCOMPARE(said.size(), 1);
        const QString path = data.file(file);
        const bool notThere = said.first().startsWith(QStringLiteral("File not found.: Can't find: ") + path +
                                                      QStringLiteral("\r\nPlease insert CD number: "));
        const bool notOpened = said.first().startsWith(path + QStringLiteral(" can't be opened: ") + path +
                                                       QStringLiteral(" can't be opened.\r\n\r\n"));
        const bool notRead = said.first().startsWith(QStringLiteral("Damaged disc: The report cannot be shown.\r\n\r\n"
                                                                    "The disc looks damaged: ") +
                                                     QFileInfo(file).fileName() + QStringLiteral(" cannot be read. "));
        QVERIFY2(missing ? notThere : notOpened || notRead, qPrintable(said.first()));
        QVERIFY(!quick->cmdOK->isEnabled() && !quick->cmdMoreInfo->isEnabled());
        QTest::mouseClick(quick->cmdOK, Qt::LeftButton);
        QVERIFY2(boxesSince(1).isEmpty(), qPrintable(boxesSince(1).join(QLatin1Char('/'))));
        QVERIFY(responder.failures().isEmpty());
    }

    // Names that a report looks up in a dictionary that could not be read show their codes, and
    // the window says so at the first report that needs them, not again at the next.
    void namesWithoutTheirDictionary_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("topic");
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("codeColumn");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("table"); // the dictionary's table, gone from it; none: the file cut short
        const QString states = QStringLiteral("Geography (Tollaby) > United States > States > ");
        QTest::newRow("industries") << "DD_NAICS2002.mdb" << 0 << QStringList{states + "Iowa", states + "Ohio"} << "GeoRpt"
                                    << "NAICSDesc" << "NAICS2002" << "Industry names" << "";
        const QString utilities = QuickTopics().at(4).text + QStringLiteral(" > 22 Utilities");
        QTest::newRow("products") << "DD_PRODSERV.mdb" << 4 << QStringList{utilities, utilities + " > 221 Utilities"}
                                  << "ProdIndRpt" << "Desc" << "Code" << "Product names" << "DD_PRODSERV";
        const QString grennick = QStringLiteral("Geography (Grennick) > United States");
        QTest::newRow("race groups") << "DD_VALIDVAL.mdb" << 1 << QStringList{grennick, grennick + " > States > Iowa"} << "GeoGRNRpt"
                                     << "RACE_GROUP" << "" << "Race groups" << "DD_VALIDVAL";
        const QString mining = QStringLiteral("NAICS Industry (Tollaby) > 21 Mining");
        QTest::newRow("areas") << "DD_GEOREF.mdb" << 2 << QStringList{mining, mining + " > 211 Oil and gas extraction"}
                               << "IndSmallRpt" << "GEOGRAPHY" << "" << "Area names" << "";
    }
    void namesWithoutTheirDictionary()
    {
        QFETCH(QString, file);
        QFETCH(int, topic);
        QFETCH(QStringList, nodes);
        QFETCH(QString, report);
        QFETCH(QString, column);
        QFETCH(QString, codeColumn);
        QFETCH(QString, names);
        QFETCH(QString, table);
        m_disc = std::make_unique<test::DiscCopy>();
        const QString path = m_disc->dataRoot() + QStringLiteral("Auxil/") + file;
        QVERIFY(table.isEmpty() ? truncate(path) : test::writeDamagedDictionary(path, DictionaryFault::TableMissing, table, {}));
        m_disc->startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
        QVERIFY(LoadMainForm());
        MainForm().show();
        QCOMPARE(boxesSince(0).size(), 1);
        QVERIFY2(boxesSince(0).first().contains(file), qPrintable(boxesSince(0).first()));

        MainForm().menuEntry(IndexedName(QStringLiteral("mnuTMenu"), 0))->trigger();
        frmQuick* quick = QuickReportsWindow();
        QVERIFY(quick);
        chooseTopic(*quick, topic);
        QVERIFY2(boxesSince(1).isEmpty(), qPrintable(boxesSince(1).join(QLatin1Char('/'))));
        QVERIFY(test::clickNode(*quick->TreeList, nodes.first()));
        QCOMPARE(boxesSince(1), QStringList{QStringLiteral("Damaged disc: Some names cannot be shown: the report shows "
                                                           "their codes instead.\r\n\r\n") +
                                            names + QStringLiteral(": ") + DamagedFileText(file)});
        QTest::mouseClick(quick->cmdOK, Qt::LeftButton);
        QVERIFY(quick->fillState().RowCount > 0);
        const QStringList shown = test::reportColumn(report, column);
        QVERIFY(!shown.contains(QString()));
        if (!codeColumn.isEmpty())
            QCOMPARE(shown, test::reportColumn(report, codeColumn));
        QVERIFY(test::pageTexts(*quick->Report->pages()).contains(shown.first()));

        QVERIFY(test::clickNode(*quick->TreeList, nodes.last()));
        QVERIFY2(boxesSince(2).isEmpty(), qPrintable(boxesSince(2).join(QLatin1Char('/'))));
        QVERIFY(responder.failures().isEmpty());
    }

    // A list whose dictionary cannot be read says which file, once, in the disc's words, and no
    // engine's error: Quick Reports at the first of their topics that lists from it, whatever is
    // opened after; Search, which lists nothing without the catalogue, as it would open (either
    // edition's).
    void aListWithoutItsDictionary_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QList<int>>("topics"); // of Quick Reports; none: Search
        QTest::newRow("areas") << "DD_GEOREF.mdb" << "nelbo02" << QList<int>{0, 1, 0};
        QTest::newRow("industries") << "DD_NAICS2002.mdb" << "nelbo02" << QList<int>{2, 3, 4, 2};
        QTest::newRow("product lines") << "DD_PRODSERV.mdb" << "nelbo02" << QList<int>{5, 6, 7};
        QTest::newRow("catalogue") << "DD_CDAFFFILE.mdb" << "nelbo02" << QList<int>{};
        QTest::newRow("catalogue, second edition") << "DD_CDAFFFILEVKD.mdb" << "VKD2002" << QList<int>{};
    }
    void aListWithoutItsDictionary()
    {
        QFETCH(QString, file);
        QFETCH(QString, exe);
        QFETCH(QList<int>, topics);
        m_disc = std::make_unique<test::DiscCopy>();
        QVERIFY(truncate(m_disc->dataRoot() + QStringLiteral("Auxil/") + file));
        m_disc->startAs(exe, QStringLiteral("MAX"));
        QVERIFY(LoadMainForm());
        MainForm().show();
        QCOMPARE(boxesSince(0).size(), 1);
        const QString why = DamagedFileText(file);
        QVERIFY2(why.contains(file), qPrintable(why));

        QString feature = QStringLiteral("Search");
        if (topics.isEmpty()) {
            MainForm().menuEntry(IndexedName(QStringLiteral("mnuTMenu"), 1))->trigger();
            test::settle();
            QVERIFY(!DataSet02Window() && !DataSetVKD());
        } else {
            MainForm().menuEntry(IndexedName(QStringLiteral("mnuTMenu"), 0))->trigger();
            frmQuick* quick = QuickReportsWindow();
            QVERIFY(quick);
            feature = QStringLiteral("The list \"%1\"").arg(QuickTopics().at(topics.first()).text);
            // Every list of each topic asked for, as the user opens them.
            for (const int topic : topics) {
                chooseTopic(*quick, topic);
                test::loadWholeTree(*quick->TreeList->Nodes());
            }
        }
        QCOMPARE(boxesSince(1), QStringList{QStringLiteral("Damaged disc: ") + feature +
                                            QStringLiteral(" cannot be shown.\r\n\r\n") + why});
        QVERIFY(responder.failures().isEmpty());
    }

    // The disc's folder renamed away while the program runs: what needs a file of the disc says
    // which, in its folder, and no engine's error; Quick Reports opens from the program's own
    // copy of its database and asks for the disc when a report needs a table.
    void aDiscGoneAwayIsNamed_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("Quick Reports") << IndexedName(QStringLiteral("mnuTMenu"), 0);
        QTest::newRow("Search") << IndexedName(QStringLiteral("mnuTMenu"), 1);
        QTest::newRow("PDF Maps") << IndexedName(QStringLiteral("mnuTMenu"), 2);
        QTest::newRow("Data Availability") << QStringLiteral("mnuIDataAvail");
        QTest::newRow("Contacts") << QStringLiteral("mnuIContacts");
        QTest::newRow("Program Help") << IndexedName(QStringLiteral("mnuHNelboProg"), 0);
    }
    void aDiscGoneAwayIsNamed()
    {
        QFETCH(QString, entry);
        m_disc = std::make_unique<test::DiscCopy>(QStringLiteral("Nelbo02/"));
        m_disc->startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
        QVERIFY(LoadMainForm());
        MainForm().show();
        QVERIFY(responder.shown().isEmpty());
        const QString root = m_disc->dataRoot().chopped(1);
        QVERIFY(QDir().rename(root, root + QStringLiteral("-elsewhere")));
        const auto back = qScopeGuard([root] { QDir().rename(root + QStringLiteral("-elsewhere"), root); });

        // A prompt for the disc is cancelled, as by a user who has it no more.
        responder.clear();
        responder.answerAnyWith([](const DialogRequest&) { return DialogReply{false}; });
        childWindows().showSearch = [] { ShowDataSet02(); };
        MainForm().menuEntry(entry)->trigger();
        test::settle();
        if (frmQuick* quick = QuickReportsWindow()) {
            QVERIFY(test::clickNode(*quick->TreeList, QStringLiteral("Geography (Tollaby) > United States > States > Iowa")));
            QTest::mouseClick(quick->cmdOK, Qt::LeftButton);
        }
        QStringList said;
        for (const auto& shown : responder.shown())
            if (shown.kind == DialogKind::Message)
                said << shown.prompt;
        for (const QString& text : said)
            QVERIFY2(!text.contains(QStringLiteral("Number:")) && text.contains(root), qPrintable(text));
        if (QuickReportsWindow())
            QVERIFY2(said.size() == 1 && said.first().contains(QStringLiteral("Please insert CD")), qPrintable(said.join('/')));
        QVERIFY(responder.failures().isEmpty());
    }

    // The zip-code edition without its ZIP dictionary: start-up names the file, and Quick
    // Reports and PDF Maps open from their menus with the states of the geography dictionary
    // and make a state's report and map, saying nothing further.
    void zipDictionaryMissing()
    {
        m_disc = std::make_unique<test::DiscCopy>(QStringLiteral("Nelbo02/"));
        QVERIFY(QFile::remove(m_disc->dataRoot() + QStringLiteral("Auxil/DD_ZIPREF.mdb")));
        m_disc->startAs(QStringLiteral("nelbo02"), QStringLiteral("RADUVOZU"));
        QVERIFY(LoadMainForm());
        MainForm().show();
        QCOMPARE(responder.shown().size(), 1);
        QVERIFY2(responder.shown().first().prompt.contains(QLatin1String("DD_ZIPREF.mdb")),
                 qPrintable(responder.shown().first().prompt));

        MainForm().menuEntry(IndexedName(QStringLiteral("mnuTMenu"), 0))->trigger();
        frmQuick* quick = QuickReportsWindow();
        QVERIFY(quick);
        QVERIFY(test::clickNode(*quick->TreeList, QStringLiteral("Geography (Tollaby) > United States > States > Iowa")));
        QTest::mouseClick(quick->cmdOK, Qt::LeftButton);
        QVERIFY(test::pageTexts(*quick->Report->pages()).contains(QStringLiteral("Iowa")));
        // Every other topic lists its areas or industries too.
        for (int topic = 1; topic < quick->cboTopics->count(); ++topic) {
            quick->cboTopics->setCurrentIndex(topic);
            emit quick->cboTopics->activated(topic);
            const TreeNode* root = quick->TreeList->Nodes()->FirstNode();
            QVERIFY2(root && root->Children() > 0, qPrintable(quick->cboTopics->currentText()));
        }
        QCOMPARE(promptsSince(1), QStringList());

        MainForm().menuEntry(IndexedName(QStringLiteral("mnuTMenu"), 2))->trigger();
        frmPDFMaps* maps = PDFMapsWindow();
        QVERIFY(maps);
        QVERIFY(test::clickNode(*maps->ssDispGeo, QStringLiteral("Geography (Tollaby) > United States > States > Iowa")));
        QTest::mouseClick(maps->cmdOK, Qt::LeftButton);
        QCOMPARE(maps->wbPDFMaps->LocationURL(), QStringLiteral("file:///") + MapsPath + QStringLiteral("04000US19m.pdf"));
        QCOMPARE(promptsSince(1), QStringList());
        QVERIFY(responder.failures().isEmpty());
    }

    // The zip-code edition's sector database holds its own programmes and instruments.
    void zipSectorDatabase_data()
    {
        addColumns();
        addFaults("DD_SURVINSTSECTZ.mdb", "DD_SURVINSTSECT", "INSTNAME", "SECTOR");
        addFaults("DD_SURVINSTSECTZ.mdb", "DD_SURVINST", "PARINSTNAME", "INSTNAME");
        addFaults("DD_SURVINSTSECTZ.mdb", "DD_SURVINSTPAR", "SurvName", "Program");
    }
    void zipSectorDatabase()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, fault);
        QVERIFY(damagedCopy(QStringLiteral("Nelbo02/"), file, table, column, fault));
        m_disc->startAs(QStringLiteral("nelbo02"), QStringLiteral("RADUVOZU"));
        QVERIFY(LoadMainForm());
        QCOMPARE(responder.shown().size(), 1);
        QCOMPARE(responder.shown().first().title, QStringLiteral("Damaged disc"));
        QVERIFY2(responder.shown().first().prompt.contains(file), qPrintable(responder.shown().first().prompt));
        QVERIFY(responder.failures().isEmpty());
    }
};

NELBO_TEST_MAIN(TestDamagedReports)
#include "tst_damagedreports.moc"
