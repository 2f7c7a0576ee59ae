// The moment between a dialog's acceptance and the start of the job it asked for, in a table
// and a compare window: an Esc, the window's close box or its File > Exit that comes then,
// before any of the job has run, as a key or click pressed then waits for the program. The Esc
// stops the job, which says so and leaves the table and the file as they were; a close waits for
// the job and closes the window after it; nothing reads the rows of a window that has gone.

#include "comparefixture.h"

#include "export/saveas.h"
#include "platform/tree/sstree.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/querywait.h"
#include "shell/statusbar.h"
#include "shell/statusline.h"
#include "tableview/columnchooser.h"
#include "tableview/createcolumn.h"
#include "tableview/gridwindow.h"
#include "tableview/selectrows.h"
#include "tableview/sortdialog.h"

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

using namespace nelbo;
using namespace nelbo::test;

namespace {

const QByteArray FileAsItWas = "the file as it was\n";
const QString PrintStoppedText = QStringLiteral("Printing was stopped; nothing was printed.");
const QString FilterStoppedText = QStringLiteral("Filtering was stopped; the table is as it was.");

QString statusText()
{
    return MainForm().sbStatusBar()->Panel(QStringLiteral("pnlStatus"))->text();
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

// What the user does as the dialog is accepted: it comes once the program lets events run.
void actSoon(const QString& act, QWidget* window, QWidget* grid)
{
    if (act == QLatin1String("Esc")) {
        QCoreApplication::postEvent(grid, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(grid, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    } else if (act == QLatin1String("close box")) {
        QMetaObject::invokeMethod(WindowFrame(window), &QWidget::close, Qt::QueuedConnection);
    } else {
        QMetaObject::invokeMethod(MenuEntry(window, QStringLiteral("mnuFileExit")), &QAction::trigger, Qt::QueuedConnection);
    }
}

// Answers the next modal dialog, which must be of class D: `act` fills it in and accepts it.
template <class D>
void onDialog(std::function<void(D&)> act)
{
    DialogResponder::instance().answer(DialogKind::Modal, [act = std::move(act)](const DialogRequest& request) {
        auto* dialog = qobject_cast<D*>(request.dialog);
        if (!dialog)
            throw std::runtime_error("another dialog was shown");
        act(*dialog);
        return DialogReply{};
    });
}

// The last message box shown.
QString lastBox()
{
    QString text;
    for (const DialogResponder::Shown& shown : DialogResponder::instance().shown())
        if (shown.kind == DialogKind::Message)
            text = shown.prompt;
    return text;
}

} // namespace

class TestMomentAfterDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!m_fixture.load())
            QSKIP("the sample disc has not been built");
        QCoreApplication::setApplicationName(QStringLiteral("Nelbo02"));
        MainForm().show();
        QVERIFY(test::waitExposed(&MainForm()));
    }
    void init()
    {
        m_fixture.start();
        // The program's own status line, Stop key and boxes; every query shows at once.
        InstallShellHooks();
        InstallGridSaver();
        SetQueryShowDelay(0);
    }
    void cleanup()
    {
        closeCompare(m_compare);
        QCOMPARE(m_fixture.finish(), QStringList());
        GridSaver = GridSaverHooks();
    }
    void cleanupTestCase() { m_fixture.unload(); }

    void theJobHasTheMoment_data();
    void theJobHasTheMoment();
    // Last: the program's end closes the reference data.
    void theProgramsEndWaitsForTheJob();

private:
    TableWindowFixture m_fixture;
    QPointer<frmCompare> m_compare;
};

void TestMomentAfterDialogs::theJobHasTheMoment_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("act");
    for (const char* act : {"Esc", "close box", "File > Exit"})
        for (const char* window : {"table", "compare"}) {
            for (const char* job : {"save CSV", "save MDB", "print", "preview", "sort", "create column", "columns", "go to"})
                QTest::addRow("%s, %s, %s", window, job, act) << window << job << act;
            if (QLatin1String(window) == QLatin1String("table")) {
                QTest::addRow("table, save XML, %s", act) << window << "save XML" << act;
                QTest::addRow("table, select rows, %s", act) << window << "select rows" << act;
            }
        }
}

void TestMomentAfterDialogs::theJobHasTheMoment()
{
    QFETCH(QString, window);
    QFETCH(QString, job);
    QFETCH(QString, act);
    const bool printing = job == QLatin1String("print") || job == QLatin1String("preview");
    if (printing && !QPrinterInfo::defaultPrinter().isNull())
        QSKIP(skip::defaultPrinter);
    QPointer<frmGridView> table = m_fixture.open(QStringLiteral("TL0200A1"));
    QVERIFY(table);
    if (window == QLatin1String("compare")) {
        m_compare = compareFrom(*table, QStringLiteral("54"), QStringLiteral("02"));
        QVERIFY(m_compare);
    }
    const QPointer<QWidget> target = m_compare ? static_cast<QWidget*>(m_compare) : table.data();
    TDBGrid* grid = m_compare ? m_compare->TDBGCompare : table->TDBGGridView;
    const jet::RecordsetPtr rows = m_compare ? m_compare->recordset() : table->state().rsData;
    const auto soon = [&] { actSoon(act, target, grid); };
    DialogResponder& responder = DialogResponder::instance();
    const auto command = [&](const char* name) { MenuEntry(target, QLatin1String(name))->trigger(); };

    // Long enough after the windows' opening that an Esc is no longer taken as meant for it.
    if (act == QLatin1String("Esc"))
        waitOutTheMomentAfterJobs();
    const auto pagesPrinted = [] { return QDir::home().entryList({QStringLiteral("*.pdf")}, QDir::Files); };
    const QStringList pagesBefore = pagesPrinted();
    QString stopped; // what says that the job was stopped
    if (job.startsWith(QLatin1String("save"))) {
        TempFolder folder;
        const QString saved = folder.write(QStringLiteral("old.") + job.section(QLatin1Char(' '), 1).toLower(), FileAsItWas);
        responder.answer(DialogKind::SaveFile, [&](const DialogRequest&) {
            soon();
            return DialogReply{true, 0, saved};
        });
        responder.answerButton(vbOK);
        command("mnuFileSaveAs");
        QCOMPARE(lastBox(), QStringLiteral("Saving aborted"));
        QCOMPARE(contentOf(saved), FileAsItWas);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QFileInfo(saved).fileName()});
    } else if (printing) {
        // The printer chosen (a PDF file in the home folder) comes last before the printing, and
        // the user agrees to print or show every page where there are many.
        responder.answerAnyWith([&](const DialogRequest& request) {
            if (request.kind == DialogKind::Modal)
                request.dialog->findChild<QAction*>(QStringLiteral("Print"))->trigger();
            if (request.kind == DialogKind::PrinterSetup) {
                request.printer->setOutputFormat(QPrinter::PdfFormat);
                request.printer->setOutputFileName(QDir::home().filePath(QStringLiteral("print.pdf")));
                soon();
            }
            return DialogReply{true, vbYes};
        });
        command(job == QLatin1String("print") ? "mnuFilePrint" : "mnuFilePrintPreview");
        responder.clear();
        QCOMPARE(pagesPrinted(), pagesBefore);
        stopped = PrintStoppedText;
    } else if (job == QLatin1String("sort")) {
        onDialog<frmSort>([&](frmSort& sort) {
            sort.cboFlds[0]->setCurrentText(QStringLiteral("Employees - (EMP)"));
            soon();
            sort.btnOK->click();
        });
        command("mnuFSort");
        QCOMPARE(rows->Sort(), QString());
        stopped = SortStoppedText;
    } else if (job == QLatin1String("create column")) {
        onDialog<frmCCol>([&](frmCCol& dialog) {
            soon();
            dialog.cmdOK->click();
        });
        command("mnuFCCol");
    } else if (job == QLatin1String("columns")) {
        onDialog<frmSelCol>([&](frmSelCol& dialog) {
            soon();
            dialog.cmdOK->click();
        });
        command(m_compare ? "mnuSelectCol" : "mnuFSelectCol");
    } else if (job == QLatin1String("go to")) {
        responder.answer(DialogKind::Input, [&](const DialogRequest&) {
            soon();
            return DialogReply{true, 0, QStringLiteral("7")};
        });
        command("mnuFGRec");
    } else {
        table->cboCategory->setCurrentText(QStringLiteral("Data item by Value"));
        table->cboCategory_Click();
        onDialog<frmSelRow>([&](frmSelRow& dialog) {
            dialog.txtDataItems->setText(QStringLiteral("1000"));
            soon();
            dialog.cmdOk->click();
        });
        table->ssGridTree_NodeClick(table->ssGridTree->Nodes()->FirstNode()->Child(1));
        QVERIFY(!table->SQLString.contains(QLatin1String("where")));
        stopped = FilterStoppedText;
    }
    if (act == QLatin1String("Esc")) {
        // The Esc was the job's: the window stays.
        settle();
        QVERIFY(target && target->isVisible());
        if (!stopped.isEmpty())
            QCOMPARE(statusText(), stopped);
    } else {
        NELBO_TRY_VERIFY(!target);
    }
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The main window closed (the program ends) in the moment after a Save As: the save is stopped,
// the file kept as it was, and the table window closes once the save has ended.
void TestMomentAfterDialogs::theProgramsEndWaitsForTheJob()
{
    QPointer<frmGridView> table = m_fixture.open(QStringLiteral("TL0200A1"));
    QVERIFY(table);
    waitOutTheMomentAfterJobs();
    TempFolder folder;
    const QString saved = folder.write(QStringLiteral("old.csv"), FileAsItWas);
    DialogResponder::instance().answer(DialogKind::SaveFile, [&](const DialogRequest&) {
        QMetaObject::invokeMethod(&MainForm(), &QWidget::close, Qt::QueuedConnection);
        return DialogReply{true, 0, saved};
    });
    DialogResponder::instance().answerButton(vbOK);
    table->mnuFileSaveAs_Click();
    QCOMPARE(lastBox(), QStringLiteral("Saving aborted"));
    QCOMPARE(contentOf(saved), FileAsItWas);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.csv")});
    NELBO_TRY_VERIFY(!table);
    QVERIFY(!MainForm().isVisible());
}

NELBO_TEST_MAIN(TestMomentAfterDialogs)
#include "tst_momentafterdialogs.moc"
