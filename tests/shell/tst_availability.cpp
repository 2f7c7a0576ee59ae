/*
 * Tests the availability prompt reached through Avail(): its buttons and captions by operation and
 * series, its height, long messages, the user's answer, the second button's actions, the waiting
 * animation and F1 help. Each use goes through Avail().Show(), which opens the window as a modal
 * dialog. pressOnShow sets DialogResponder to press a button on that dialog and copy what it
 * showed into a PromptSeen. Tests that need the window itself take it from Avail().form() and
 * delete it at the end. init clears the responder, and cleanup requires every set answer to have
 * been used, so a test whose prompt never opened fails.
 */
#include "../refdata/dictfixture.h"
#include "platform/browser/webbrowser.h"
#include "platform/win/dialogresponder.h"
#include "platform/win/runtime.h"
#include "shell/availability.h"
#include "shell/helpkey.h"
#include "shell/helpservices.h"
#include "testsupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// Answers the next modal prompt by pressing one of its buttons (or its close box, for an
// empty name) and records what the prompt showed.
struct PromptSeen {
    // Filled only when the answered dialog is an frmAvail; otherwise every field keeps its
    // default.
    QString caption;
    QString message;
    bool viewEnabled = false;
    bool dataAvailEnabled = false;
    QString viewCaption;
    QString dataAvailCaption;
};

void pressOnShow(const QString& buttonName, PromptSeen* seen = nullptr)
{
    // The answer is set before Show is called, since the responder must already be waiting when
    // the modal prompt opens.
    DialogResponder::instance().answer(DialogKind::Modal, [buttonName, seen](const DialogRequest& request) {
        auto* prompt = qobject_cast<frmAvail*>(request.dialog);
        if (seen && prompt)
            *seen = {prompt->windowTitle(),         prompt->lblHeader->text(),  prompt->cmdView->isEnabled(),
                     prompt->cmdDataAvail->isEnabled(), prompt->cmdView->text(), prompt->cmdDataAvail->text()};
        // An empty name answers with DialogReply{false}, the close box, instead of pressing a
        // button.
        if (buttonName.isEmpty())
            return DialogReply{false};
        // findChild gives null for a name that no button has, so only names of existing buttons
        // may be passed.
        request.dialog->findChild<QPushButton*>(buttonName)->click();
        return DialogReply{};
    });
}

void setPrompt(const QString& message, const QString& pubSer, const QString& opType)
{
    // The three properties live on the shared Avail() object and stay set after each use.
    Avail().MsgText = message;
    Avail().PubSer = pubSer;
    Avail().OpType = opType;
}

} // namespace

class TestAvailability : public QObject {
    Q_OBJECT

private slots:
    void init() { DialogResponder::instance().clear(); }
    // Every answer set by pressOnShow must have been used by a prompt that was shown.
    void cleanup() { QCOMPARE(DialogResponder::instance().pending(), 0); }

    // --- SetControls ---
    void setControls_data()
    {
        QTest::addColumn<QString>("opType");
        QTest::addColumn<QString>("pubSer");
        QTest::addColumn<bool>("view");
        QTest::addColumn<bool>("dataAvail");
        QTest::addColumn<QString>("viewCaption");
        QTest::addColumn<QString>("dataAvailCaption");
        QTest::addColumn<QString>("caption");
        const QString v = QStringLiteral("&View Data");
        const QString d = QStringLiteral("Check Data &Availability");
        const QString design = QStringLiteral("Data Availability");
        // With operation DATA in any case, each of the six upper-case series letters enables both
        // buttons with their usual captions, while a lower-case letter enables neither. R and W
        // rename both buttons and the window, Q disables both, and any other operation disables
        // both; WAIT in any case also changes the caption.
        for (const char* series : {"A", "C", "E", "I", "N", "Z"})
            QTest::addRow("DATA %s", series) << "DATA" << series << true << true << v << d << design;
        QTest::newRow("operation in lower case") << "data" << "A" << true << true << v << d << design;
        QTest::newRow("series in lower case") << "DATA" << "a" << false << false << v << d << design;
        QTest::newRow("dataset update") << "DATA" << "R" << true << true << "Download new datasets" << "Help"
                                        << "Update datasets";
        QTest::newRow("software update") << "DATA" << "W" << true << true << "Update Nelbo02" << "Help"
                                         << "Update Tollaby software application";
        QTest::newRow("DATA quick reports") << "DATA" << "Q" << false << false << v << d << design;
        QTest::newRow("quick reports") << "QR" << "A" << false << false << v << d << design;
        QTest::newRow("please wait") << "wait" << "A" << false << false << v << d << "Please wait";
        QTest::newRow("nothing set") << "" << "" << false << false << v << d << design;
    }
    void setControls()
    {
        QFETCH(QString, opType);
        QFETCH(QString, pubSer);
        QFETCH(bool, view);
        QFETCH(bool, dataAvail);
        QFETCH(QString, viewCaption);
        QFETCH(QString, dataAvailCaption);
        QFETCH(QString, caption);
        // All rows use the same message, so every row also checks that the header copies MsgText.
        setPrompt(QStringLiteral("No records meet your selected criteria."), pubSer, opType);
        PromptSeen seen;
        pressOnShow(QStringLiteral("cmdCancel"), &seen);
        Avail().Show();
        QCOMPARE(seen.viewEnabled, view);
        QCOMPARE(seen.dataAvailEnabled, dataAvail);
        QCOMPARE(seen.viewCaption, viewCaption);
        QCOMPARE(seen.dataAvailCaption, dataAvailCaption);
        QCOMPARE(seen.caption, caption);
        QCOMPARE(seen.message, QStringLiteral("No records meet your selected criteria."));
        QVERIFY(!Avail().loaded()); // each use makes the window anew
    }

    void heightShowsOrHidesTheButtonRow()
    {
        setPrompt(QStringLiteral("x"), QStringLiteral("A"), QStringLiteral("DATA"));
        frmAvail& form = Avail().form();
        // The heights are designed in twips, and twipsToPixels converts them. With the buttons in
        // use the form is 2160 - 405 twips tall. In WAIT mode it is 1500 - 405 twips, which puts
        // the button row below the bottom edge without hiding the buttons themselves.
        QCOMPARE(form.height(), twipsToPixels(2160 - 405));
        QVERIFY(form.cmdView->geometry().bottom() < form.height());
        Avail().OpType = QStringLiteral("WAIT");
        // The form sees the changed OpType only when SetControls runs again.
        form.SetControls();
        QCOMPARE(form.height(), twipsToPixels(1500 - 405));
        QVERIFY(form.cmdView->y() >= form.height());
        // The window handed out by form() belongs to the test, which deletes it.
        delete &form;
    }

    // A message longer than the designed header (at any font) is read to its last line: the
    // header grows and the buttons move down below it, still inside the window.
    void longMessageIsShownWhole_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::newRow("default font") << 0;
        QTest::newRow("large font") << 16;
    }
    void longMessageIsShownWhole()
    {
        QFETCH(int, pointSize);
        const QString message = QStringLiteral(
            "You need to be connected to the Internet to check for software updates. Connect now, then choose "
            "Update Nelbo02 to look for a newer release of the program and its help, or Cancel to go back.");
        setPrompt(message, QStringLiteral("W"), QStringLiteral("DATA"));
        frmAvail& form = Avail().form();
        // A font changed after the form is made needs SetControls again so the header is sized for
        // the new font.
        if (pointSize > 0) {
            QFont font = form.font();
            font.setPointSize(pointSize);
            form.setFont(font);
            form.SetControls();
        }
        // heightForWidth is the height the wrapped text needs at the label's width, and the header
        // must be at least that tall.
        QVERIFY(form.lblHeader->height() >= form.lblHeader->heightForWidth(form.lblHeader->width()));
        QVERIFY(form.cmdView->y() > form.lblHeader->geometry().bottom());
        QVERIFY(form.cmdView->geometry().bottom() < form.height());
        delete &form;
    }

    // --- answers ---
    void cancelledReadsTheUsersChoice()
    {
        setPrompt(QStringLiteral("Update?"), QStringLiteral("W"), QStringLiteral("DATA"));
        // View means not cancelled. The close box reads as cancelled even right after a use that
        // went ahead, and so does Cancel after a View.
        pressOnShow(QStringLiteral("cmdView"));
        Avail().Show();
        QVERIFY(!Avail().Cancelled());
        // The close box right after a use that went ahead still reads cancelled.
        pressOnShow(QString());
        Avail().Show();
        QVERIFY(Avail().Cancelled());
        pressOnShow(QStringLiteral("cmdView"));
        Avail().Show();
        pressOnShow(QStringLiteral("cmdCancel"));
        Avail().Show();
        QVERIFY(Avail().Cancelled());
        // The properties outlive each use.
        QCOMPARE(Avail().PubSer, QStringLiteral("W"));
    }

    void callerEnablesViewBeforeSettingTheProperties()
    {
        setPrompt(QStringLiteral("Earlier"), QStringLiteral("Q"), QStringLiteral("QR"));
        // Reaching form() before the second setPrompt makes the window from the earlier values
        // (series Q, operation QR, both buttons off). Show reuses that window, so it keeps the
        // earlier message, DataAvail stays disabled, and only the View enable set here holds.
        Avail().form().cmdView->setEnabled(true); // makes the window with the values of now
        setPrompt(QStringLiteral("Later"), QStringLiteral("A"), QStringLiteral("DATA"));
        PromptSeen seen;
        pressOnShow(QStringLiteral("cmdCancel"), &seen);
        Avail().Show();
        QVERIFY(seen.viewEnabled);
        QVERIFY(!seen.dataAvailEnabled);
        QCOMPARE(seen.message, QStringLiteral("Earlier"));
    }

    void secondButtonOpensTheReportOfTheSeries_data()
    {
        QTest::addColumn<QString>("pubSer");
        QTest::addColumn<QString>("opened");
        QTest::newRow("Z by geography") << "Z" << "geography";
        QTest::newRow("A by geography") << "A" << "geography";
        QTest::newRow("I by industry") << "I" << "industry";
        QTest::newRow("N by industry") << "N" << "industry";
    }
    void secondButtonOpensTheReportOfTheSeries()
    {
        QFETCH(QString, pubSer);
        QFETCH(QString, opened);
        QStringList shown;
        // The two report hooks are replaced to record which one the second button ran.
        availReports().showByGeography = [&shown] { shown << QStringLiteral("geography"); };
        availReports().showByIndustry = [&shown] { shown << QStringLiteral("industry"); };
        setPrompt(QStringLiteral("No records"), pubSer, QStringLiteral("DATA"));
        pressOnShow(QStringLiteral("cmdDataAvail"));
        Avail().Show();
        QCOMPARE(shown, QStringList{opened});
        // Using the second button still reads as cancelled, since View was not chosen.
        QVERIFY(Avail().Cancelled());
        // Restoring the default hooks stops the recording lambdas, which capture a local list,
        // from outliving this test.
        availReports() = AvailReports();
    }

    void helpButtonShowsTheTutorial()
    {
        TempFolder disc;
        // The help table maps the tutorials control to map id 41, and the help map links 41 to
        // tutorials.htm. For series R the second button opens the help viewer on that page.
        writeTable(disc.file(QStringLiteral("HelpFile.mdb")), QStringLiteral("HELPFile"),
                   {textColumn(QStringLiteral("formname")), textColumn(QStringLiteral("controlname")),
                    integerColumn(QStringLiteral("MapId"))},
                   {{QStringLiteral("FREE"), QStringLiteral("Nelbo02_Tutorials"), 41}});
        DbHelpFile = jet::Connection::create();
        DbHelpFile->Open(disc.file(QStringLiteral("HelpFile.mdb")));
        disc.write(QStringLiteral("Program/Help.htm"), "<html>Help</html>");
        disc.write(QStringLiteral("Program/tutorials.htm"), "<html>Tutorials</html>");
        // Each help map line is an id, the page file and a title, separated by tabs.
        disc.write(QStringLiteral("Program/Help.helpmap"), "41\ttutorials.htm\tTutorials\n");
        ProgramHelpFile = disc.file(QStringLiteral("Program/Help.htm"));
        setPrompt(QStringLiteral("Update?"), QStringLiteral("R"), QStringLiteral("DATA"));
        pressOnShow(QStringLiteral("cmdDataAvail"));
        Avail().Show();
        QVERIFY(Avail().Cancelled());
        QVERIFY(HelpCSH().viewer() && HelpCSH().viewer()->isVisible());
        QCOMPARE(QFileInfo(HelpCSH().viewer()->page()->LocationPath()).fileName(), QStringLiteral("tutorials.htm"));
        HelpCSH().viewer()->close();
        // The connection is closed so it does not outlive the temporary folder that holds its
        // file.
        DbHelpFile.reset();
    }

    void actionsBySeries_data()
    {
        QTest::addColumn<QString>("pubSer");
        QTest::addColumn<int>("action");
        const auto row = [](const char* s, AvailAction a) { QTest::newRow(s) << s << static_cast<int>(a); };
        for (const char* s : {"A", "E", "Z"})
            row(s, AvailAction::ReportByGeography);
        for (const char* s : {"C", "I", "N"})
            row(s, AvailAction::ReportByIndustry);
        row("R", AvailAction::TutorialHelp);
        row("W", AvailAction::TutorialHelp);
        // Q and a lower-case z map to no action, so series letters must be upper case here as
        // well.
        row("Q", AvailAction::None);
        row("z", AvailAction::None);
    }
    void actionsBySeries()
    {
        QFETCH(QString, pubSer);
        QFETCH(int, action);
        QCOMPARE(static_cast<int>(AvailActionFor(pubSer)), action);
    }

    // --- please wait ---
    void waitingText()
    {
        // Each tick adds one dot, up to four. The next tick goes back to the bare 11-character
        // text, so the cycle has five states. The reset depends on length alone: any 15-character
        // text, such as the four-dot one, becomes "Please wait", while an empty text only gains a
        // dot.
        QString text = QStringLiteral("Please wait");
        QStringList ticks;
        for (int i = 0; i < 6; ++i)
            ticks << (text = NextWaitText(text));
        QCOMPARE(ticks, QStringList({"Please wait.", "Please wait..", "Please wait...", "Please wait....",
                                     "Please wait", "Please wait."}));
        QCOMPARE(NextWaitText(QStringLiteral("Fifteen letters")), QStringLiteral("Please wait"));
        QCOMPARE(NextWaitText(QString()), QStringLiteral("."));
    }

    void waitingModeAnimatesUntilClosed()
    {
        setPrompt(QStringLiteral("Please wait"), QString(), QStringLiteral("WAIT"));
        frmAvail& form = Avail().form();
        QVERIFY(form.tmrWait->isActive());
        QCOMPARE(form.tmrWait->interval(), 1000);
        // Two ticks of the 1000 ms timer take the header from the bare text to two dots.
        form.tmrWait_Timer();
        form.tmrWait_Timer();
        QCOMPARE(form.lblHeader->text(), QStringLiteral("Please wait.."));
        form.show();
        // Rejecting the shown form stops the timer, so it cannot tick on a closed window.
        form.reject();
        QVERIFY(!form.tmrWait->isActive());
        delete &form;
    }

    // --- F1 ---
    void f1ShowsThePopupOfTheFocusedControl()
    {
        // InstallF1Help routes the F1 key to the help services that this test checks.
        InstallF1Help();
        TempFolder help;
        help.write(QStringLiteral("Program/Help.htm"), "<html>Help</html>");
        help.write(QStringLiteral("Program/cancel.htm"), "<html>Cancel closes the box</html>");
        help.write(QStringLiteral("Program/Help.helpmap"), "31\tcancel.htm\tCancel\n");
        ProgramHelpFile = help.file(QStringLiteral("Program/Help.htm"));
        setPrompt(QStringLiteral("x"), QStringLiteral("A"), QStringLiteral("DATA"));
        frmAvail& form = Avail().form();
        // Help id 31 on Cancel is linked by the map file to cancel.htm, which F1 shows as a popup
        // while Cancel has focus.
        setWhatsThisHelpID(form.cmdCancel, 31);
        form.show();
        // Waiting for the form to be active lets the key event reach the button that has focus.
        QVERIFY(test::waitActive(&form));
        form.cmdCancel->setFocus();
        QTest::keyClick(&form, Qt::Key_F1);
        QVERIFY(HelpCSH().popup() && HelpCSH().popup()->isVisible());
        delete &form;
    }
};

NELBO_TEST_MAIN(TestAvailability)
#include "tst_availability.moc"
