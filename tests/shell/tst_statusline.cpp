/*
 * Tests the shell's status line, error box and printer check. ShowStatus writes a text, optionally
 * with a busy suffix, and clears any wait pointer when the text is empty. ShowError clears the
 * wait pointer, restores the office status and shows one message box. CheckPrinter asks for a
 * printer only when there is no default one. The DialogResponder singleton answers each dialog and
 * records it. init clears it before each test, and cleanup fails the test if a queued answer went
 * unused or a failure was recorded.
 */
#include "platform/win/dialogresponder.h"
#include "platform/win/vberror.h"
#include "refdata/datalocation.h"
#include "refdata/shellhooks.h"
#include "shell/mainform.h"
#include "shell/statusbar.h"
#include "shell/statusline.h"
#include "testsupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

using namespace nelbo;

class TestStatusLine : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();

    static QString statusText()
    {
        // Reads the status panel through a temporary MainForm, and the tests expect the text that
        // ShowStatus set to be found there.
        return MainForm().sbStatusBar()->Panel(QStringLiteral("pnlStatus"))->text();
    }

private slots:
    void initTestCase()
    {
        // The message box falls back to this name as its title, which is why showError expects
        // "Nelbo02".
        QCoreApplication::setApplicationName(QStringLiteral("Nelbo02"));
        InstallShellHooks();
    }

    void init()
    {
        responder.clear();
        // VKDFlag chooses the second edition's empty-status text, so it is reset here to keep one
        // data row from leaking into the next.
        VKDFlag = false;
        MainForm();
    }

    void cleanup()
    {
        VKDFlag = false;
        // A queued answer left pending means a dialog the test expected never showed.
        QCOMPARE(responder.pending(), 0);
        QVERIFY(responder.failures().isEmpty());
    }

    void showStatus_data()
    {
        QTest::addColumn<bool>("secondEdition");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("pointerReset");
        QTest::newRow("busy") << false << "Opening DataBase" << true << "Opening DataBase, please wait..." << false;
        QTest::newRow("not busy") << false << "Opening DataBase" << false << "Opening DataBase" << false;
        // An empty text shows the office text instead, the busy flag adds no suffix, and the wait
        // pointer is popped.
        QTest::newRow("empty: office text, busy ignored") << false << "" << true << "US Zentrabel" << true;
        QTest::newRow("empty, second edition") << true << "" << false << "Kestrum \u2022 U.S. Baldorn" << true;
    }

    void showStatus()
    {
        QFETCH(bool, secondEdition);
        QFETCH(QString, text);
        QFETCH(bool, busy);
        VKDFlag = secondEdition;
        // Pushed before each call so that pointerReset can tell whether ShowStatus popped every
        // override.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ShowStatus(text, busy);
        QTEST(statusText(), "shown");
        QTEST(QGuiApplication::overrideCursor() == nullptr, "pointerReset");
        // Pops whatever overrides remain so later tests start with the normal pointer.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    void showError()
    {
        ShowStatus(QStringLiteral("Opening DataBase"), true);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        QString statusWhileShown;
        // The handler runs while the box is up, so it captures the status at that moment rather
        // than after ShowError returns.
        responder.answer(DialogKind::Message, [&](const DialogRequest&) {
            statusWhileShown = statusText();
            return DialogReply{};
        });
        ShowError(VbError(3024, QStringLiteral("Could not find file 'D:\\Auxil\\DD_FIELD.mdb'.")));
        // ShowError must clear the wait pointer even though ShowStatus set a busy status before
        // it.
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(statusWhileShown, QStringLiteral("US Zentrabel")); // restored before the box shows
        QCOMPARE(responder.shown().size(), 1);
        QCOMPARE(responder.shown()[0].title, QStringLiteral("Nelbo02")); // no title of its own
        QCOMPARE(responder.shown()[0].prompt,
                 QStringLiteral("The following Error occurred:\r\n\r\nCould not find file "
                                "'D:\\Auxil\\DD_FIELD.mdb'.\r\nNumber: 3024"));
    }

    void negativeNumberInDecimal()
    {
        // A negative error number is printed as signed decimal, for example -2147467259, the same
        // as the text.
        QCOMPARE(ErrorBoxText(-2147467259, QStringLiteral("Unspecified error")),
                 QStringLiteral("The following Error occurred:\r\n\r\nUnspecified error\r\nNumber: -2147467259"));
    }

    // Without a default printer the print dialog opens with its PDF printer chosen: a new file in
    // the home folder, or the file the printer already aims at.
    void checkPrinter_data()
    {
        QTest::addColumn<QString>("aimedAt");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("file");
        const QString home = QDir::homePath();
        QTest::newRow("confirmed") << "" << true << home + "/print.pdf";
        QTest::newRow("cancelled") << "" << false << home + "/print.pdf";
        QTest::newRow("aimed at a file") << "/tmp/earlier.pdf" << true << "/tmp/earlier.pdf";
    }
    void checkPrinter()
    {
        QFETCH(QString, aimedAt);
        QFETCH(bool, confirmed);
        QPrinter printer;
        if (!aimedAt.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(aimedAt);
        }
        // On a machine with a default printer, CheckPrinter returns true without a dialog, so the
        // data rows are checked only where none exists.
        if (!QPrinterInfo::defaultPrinter().isNull()) {
            QVERIFY(CheckPrinter(printer));
            QVERIFY(responder.shown().isEmpty());
            return;
        }
        DialogReply reply;
        reply.accepted = confirmed;
        responder.answer(DialogKind::PrinterSetup, reply);
        QCOMPARE(CheckPrinter(printer), confirmed);
        QCOMPARE(responder.shown().size(), 1);
        // The title fits the dialog's title bar beside its buttons.
        const QString title = responder.shown()[0].title;
        QCOMPARE(title, NoPrinterTitle);
        QPrintDialog dialog(&printer);
        // The title's width must stay under half the dialog's hinted width.
        QVERIFY(QFontMetrics(QApplication::font()).horizontalAdvance(title) < dialog.sizeHint().width() / 2);
        QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
        // Even the cancelled row expects the file set, so the printer keeps its PDF target whether
        // or not the dialog was confirmed.
        QTEST(printer.outputFileName(), "file");
    }
};

NELBO_TEST_MAIN(TestStatusLine)
#include "tst_statusline.moc"
