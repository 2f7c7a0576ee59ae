// The report windows on a started copy of the sample disc: the data-availability reports
// from Information > Data Availability, the contacts from Information > Contacts for Data
// Users (titled by the first programme of the search window's list), the search window's
// file list, a file's description, and a detached report of a name without a designer.

#include "quickfixture.h"

#include "platform/report/crviewer.h"
#include "quickreports/availdesigns.h"
#include "quickreports/filedesigns.h"
#include "quickreports/frmcravail.h"
#include "quickreports/frmcrfileinfo.h"
#include "quickreports/frmcrview100.h"
#include "quickreports/quickreportsinstall.h"
#include "refdata/datalocation.h"
#include "refdata/lookups.h"
#include "shell/availability.h"
#include "shell/childwindows.h"
#include "shell/searchstate.h"
#include "shell/windowlist.h"

#include <QAction>

using namespace nelbo;

namespace {

template <typename W> QList<W*> openWindows()
{
    QList<W*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<W*>(widget); window && window->isVisible())
            windows << window;
    return windows;
}

} // namespace

class TestReportWindows : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();
    test::StartedDisc disc;

private slots:
    void initTestCase()
    {
        if (!disc.start())
            QSKIP("The sample disc has not been built");
        InstallQuickReportWindows();
    }

    void init() { responder.clear(); }

    void cleanup()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<ReportWindow*>(widget))
                widget->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(responder.pending(), 0);
        QVERIFY(responder.failures().isEmpty());
    }

    void cleanupTestCase() { disc.stop(); }

    // Information > Data Availability: geography, then industry; one window each.
    void dataAvailability()
    {
        MainForm().menuEntry(QStringLiteral("mnuIDataAvail"))->trigger();
        QCOMPARE(openWindows<frmCRAvailGeo>().size(), 1);
        QCOMPARE(openWindows<frmCRAvailInd>().size(), 1);
        frmCRAvailGeo* geo = openWindows<frmCRAvailGeo>().first();
        frmCRAvailInd* ind = openWindows<frmCRAvailInd>().first();
        QCOMPARE(geo->windowTitle(), QStringLiteral("Avail Geography"));
        QCOMPARE(ind->windowTitle(), QStringLiteral("Avail Industry"));
        for (ReportWindow* window : QList<ReportWindow*>{geo, ind}) {
            QCOMPARE(WindowTag(window), QStringLiteral("QR"));
            QVERIFY(!window->parentWidget());
            QVERIFY(window->CRViewer100->pageCount() > 1);
            QCOMPARE(window->CRViewer100->zoom(), 100);
            QCOMPARE(window->Report()->ReportTitle(), QString());
        }
        QVERIFY(dynamic_cast<ICRAvailGeo*>(geo->Report().get()));
        QCOMPARE(geo->Report()->Database().Tables(1).Location, AuxilPath + QStringLiteral("AvailGeo.mdb"));
        QCOMPARE(ind->Report()->Database().Tables(1).Location, AuxilPath + QStringLiteral("AvailInd.mdb"));
        // Asked again: the same windows.
        availReports().showByGeography();
        QCOMPARE(openWindows<frmCRAvailGeo>(), QList<frmCRAvailGeo*>{geo});
    }

    // Contacts for Data Users: titled by the first programme of the list, its group tree only for the census.
    void contacts_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("groupTree");
        QTest::newRow("census") << "'tl'" << ProgramHash.Item(QStringLiteral("TL")) << true;
        QTest::newRow("business owners first") << "'GR','TL'" << ProgramHash.Item(QStringLiteral("GR")) << false;
        QTest::newRow("no programme yet") << "" << QStringLiteral("2002 Tollaby") << false;
    }
    void contacts()
    {
        QFETCH(QString, program);
        QFETCH(QString, title);
        QFETCH(bool, groupTree);
        frmDataSet02State.ProgCode = program;
        MainForm().menuEntry(QStringLiteral("mnuIContacts"))->trigger();
        QCOMPARE(openWindows<frmCRFileInfo>().size(), 1);
        frmCRFileInfo* window = openWindows<frmCRFileInfo>().first();
        QCOMPARE(window->ReportName, QStringLiteral("CONTACTS"));
        QCOMPARE(window->Program(), program.toUpper());
        QCOMPARE(WindowTag(window), QStringLiteral("QR"));
        QVERIFY(dynamic_cast<ICRContacts*>(window->Report().get()));
        QCOMPARE(window->Report()->ReportTitle(), title);
        QCOMPARE(window->Report()->RecordSelectionFormula(), QString());
        QCOMPARE(window->CRViewer100->DisplayGroupTree(), groupTree);
        QVERIFY(!window->CRViewer100->EnableGroupTree());
        QVERIFY(window->CRViewer100->pageCount() > 0);
        // The shared window: asked again, it comes forward as it is.
        childWindows().showFileInfoReport(QStringLiteral("CONTACTS"), QStringLiteral("'JX'"));
        QCOMPARE(openWindows<frmCRFileInfo>(), QList<frmCRFileInfo*>{window});
    }

    // The search window's Print File List: a new window each time, with the search's formula.
    void fileList()
    {
        const QString formula = QStringLiteral("( {DD_CDAFFFILE.sector} = '31' and {DD_CDAFFFILE.program} = 'TL')");
        childWindows().showFileListReport(formula, QStringLiteral("'TL'"));
        childWindows().showFileListReport(formula, QStringLiteral("'TL'"));
        const QList<frmCRFileInfo*> windows = openWindows<frmCRFileInfo>();
        QCOMPARE(windows.size(), 2);
        frmCRFileInfo* window = windows.first();
        QCOMPARE(window->windowTitle(), QStringLiteral("List of files"));
        QCOMPARE(window->ReportName, QStringLiteral("FILEINFO"));
        QVERIFY(dynamic_cast<ICRFileInfo*>(window->Report().get()));
        QCOMPARE(window->Report()->RecordSelectionFormula(), formula);
        QVERIFY(window->CRViewer100->DisplayGroupTree());
        QStringList files;
        for (const QStringList& row : window->Report()->pages()->detailRows)
            files << row.first();
        QCOMPARE(files, (QStringList{"TL0231I5", "TL0231I8", "TL0231SX12"}));
    }

    // A formula the report cannot read: the error box, and an empty window.
    void badFormula()
    {
        responder.answerButton(vbOK);
        frmCRFileInfo* window = ShowFileListReport(QStringLiteral("{DD_CDAFFFILE.program = 'TL'"), QStringLiteral("'TL'"));
        QVERIFY(responder.shown().last().prompt.startsWith(QStringLiteral("The following Error occurred:")));
        QCOMPARE(window->CRViewer100->pageCount(), 0);
    }

    void fileDescription()
    {
        auto* window = new frmCRFileInfo;
        window->ReportName = QStringLiteral("TL0200SL1");
        window->setProgram(QStringLiteral("'TL'"));
        window->Load();
        window->show();
        QVERIFY(dynamic_cast<ICRFileDesc*>(window->Report().get()));
        QCOMPARE(window->Report()->RecordSelectionFormula(), QStringLiteral("{DD_CDAFFFILE.cshrtname} = 'TL0200SL1'"));
        QCOMPARE(test::pageTexts(*window->Report()->pages()).at(1),
                 QStringLiteral("Product lines by kind of business for the United States and states: 2002"));
    }

    // A detached report of a name no designer has: the message and an empty window.
    void detachedUnknownName()
    {
        responder.answerButton(vbOK);
        frmCRView100* window = ShowDetachedReport(QStringLiteral("NoSuchRpt"), QStringLiteral("title"));
        QCOMPARE(responder.shown().last().prompt, QStringLiteral("Can't find NoSuchRpt"));
        QVERIFY(!window->Report());
        QCOMPARE(window->CRViewer100->pageCount(), 0);
        QCOMPARE(window->windowTitle(), QStringLiteral("Nelbo02 Reports"));
    }

    // The viewer fills the window at every size.
    void viewerFillsTheWindow()
    {
        frmCRAvailGeo* window = ShowAvailGeo();
        window->resize(500, 300);
        QCoreApplication::processEvents();
        QCOMPARE(window->CRViewer100->geometry(), window->rect());
    }
};

NELBO_TEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
