/*
 * Tests the about box: which start-ups count as the second edition, the texts and icon each
 * edition shows, the hidden credits gesture, and closing with OK. initTestCase fixes the
 * application version and points AuxilPath at a temporary folder. init resets the application name
 * and the edition globals and removes any about.ico, so every test starts from the same state. The
 * gesture tests call the slots directly or send mouse events, and they run the timer slot by hand
 * instead of waiting.
 */
#include "platform/win/dialogresponder.h"
#include "refdata/datalocation.h"
#include "shell/about.h"
#include "shell/editions.h"
#include "testsupport.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace nelbo;
using namespace nelbo::test;

class TestAbout : public QObject {
    Q_OBJECT

    TempFolder auxil;

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        // AuxilPath must end with a slash, because file names are appended to it directly.
        AuxilPath = auxil.path() + QLatin1Char('/');
    }

    void init()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Nelbo02"));
        EditionName = QStringLiteral("Nelbo02");
        EditionTitle = QStringLiteral("2002 Tollaby");
        // Removing the icon stops the file written in iconFromTheAuxilFolder from reaching the
        // tests that run after it.
        QFile::remove(AuxilPath + QStringLiteral("about.ico"));
    }

    // --- texts ---
    void secondEditionTest_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("exeName");
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("second");
        // A start counts as the second edition when the title, the executable name, or a command
        // line made of that one keyword matches, even in other letter case ('vkd', 'Zurazera'). A
        // keyword followed by more words, or a different keyword, does not count.
        QTest::newRow("census") << "Nelbo02" << "nelbo02" << "MAX" << false;
        QTest::newRow("title ZURAZERA") << "Zurazera" << "nelbo02" << "" << true;
        QTest::newRow("title VKD2002") << "VKD2002" << "nelbo02" << "" << true;
        QTest::newRow("executable vkd2002") << "Nelbo02" << "vkd2002" << "" << true;
        QTest::newRow("command line vkd") << "Nelbo02" << "nelbo02" << "vkd" << true;
        QTest::newRow("command line with more words") << "Nelbo02" << "nelbo02" << "VKD MAX" << false;
        QTest::newRow("zip-code keyword") << "Nelbo02" << "nelbo02" << "RADUVOZU" << false;
    }
    void secondEditionTest()
    {
        QFETCH(QString, title);
        QFETCH(QString, exeName);
        QFETCH(QString, commandLine);
        QFETCH(bool, second);
        QCOMPARE(AboutIsSecondEdition(title, exeName, commandLine), second);
    }

    void textsOfEachEdition_data()
    {
        QTest::addColumn<QString>("appName");
        QTest::addColumn<QString>("editionName");
        QTest::addColumn<QString>("editionTitle");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("office");
        // The first two rows share an application name and differ in EditionName, yet expect the
        // same description and office. So those two texts do not follow EditionName alone.
        const QString census = QStringLiteral("Nelbo02 is the NAICS-based CD version of the Zentrabel's 2002 Tollaby.");
        QTest::newRow("census") << "Nelbo02" << "Nelbo02" << "2002 Tollaby" << census << "U.S. Zentrabel";
        QTest::newRow("zip-code") << "Nelbo02" << "NelboZ" << "2002 Zipcode Tollaby" << census << "U.S. Zentrabel";
        QTest::newRow("transport survey") << "VKD2002" << "VKD2002" << "Pellivane" << "2002 Pellivane CD-Rom"
                                          << "KRM-BLDRN U.S. Zentrabel";
    }
    void textsOfEachEdition()
    {
        QFETCH(QString, appName);
        QFETCH(QString, editionName);
        QFETCH(QString, editionTitle);
        QFETCH(QString, description);
        QFETCH(QString, office);
        QCoreApplication::setApplicationName(appName);
        EditionName = editionName;
        EditionTitle = editionTitle;
        frmAbout box;
        // The window title is "About " plus EditionName, while the title label shows EditionTitle.
        QCOMPARE(box.windowTitle(), QStringLiteral("About ") + editionName);
        QCOMPARE(box.lblTitle->text(), editionTitle);
        QCOMPARE(box.lblDescription->text(), description);
        QCOMPARE(box.lblDisclaimer->text(), office);
        // The version text comes from the application version set in initTestCase. The credits
        // label stays hidden until the gesture.
        QCOMPARE(box.lblVersion->text(), QStringLiteral("Version 1.0.0"));
        QVERIFY(!box.lblVersion->isHidden());
        QVERIFY(box.lblNothing->isHidden());
    }

    void iconFromTheAuxilFolder()
    {
        {
            // Without the file the box keeps a picture whose width is not 48, which tells it apart
            // from the 48-pixel icon written below.
            frmAbout box; // without the file: the design-time icon
            QVERIFY(!box.picIcon->pixmap().isNull());
            QVERIFY(box.picIcon->pixmap().width() != 48);
        }
        QImage icon(48, 48, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        // The check stops the test at the write, so a failed save is not reported later as a wrong
        // size.
        QVERIFY(icon.save(AuxilPath + QStringLiteral("about.ico"), "ICO"));
        frmAbout box;
        QCOMPARE(box.picIcon->pixmap().size(), QSize(48, 48));
        QCOMPARE(box.picIcon->size(), QSize(48, 48)); // sized to its picture
        // Loading the icon leaves the title text as init set it.
        QCOMPARE(box.lblTitle->text(), QStringLiteral("2002 Tollaby"));
    }

    // --- the credits gesture ---
    void clickWithoutDoubleClickChangesNothing()
    {
        frmAbout box;
        // A click on the icon without the disclaimer's double-click first shows no credits and
        // starts no timer.
        box.picIcon_Click();
        QVERIFY(box.lblNothing->isHidden());
        QVERIFY(!box.Timer1->isActive());
    }

    void creditsShowForTenSeconds()
    {
        frmAbout box;
        // The box is shown because isVisible, unlike isHidden, is false for every child of a
        // window that has not been shown.
        box.show();
        QTest::mouseDClick(box.lblDisclaimer, Qt::LeftButton);
        QVERIFY(box.armed());
        // Once armed, a click swaps the version line for the credits and starts a 10000 ms timer.
        QTest::mouseClick(box.picIcon, Qt::LeftButton);
        QVERIFY(box.lblNothing->isVisible());
        QVERIFY(!box.lblVersion->isVisible());
        QVERIFY(box.Timer1->isActive());
        QCOMPARE(box.Timer1->interval(), 10000);
        // Calling the timer slot directly stands in for the tick. It restores the version line and
        // stops the timer.
        box.Timer1_Timer(); // ten seconds later
        QVERIFY(!box.lblNothing->isVisible());
        QVERIFY(box.lblVersion->isVisible());
        QVERIFY(!box.Timer1->isActive());
    }

    void secondClickWithinTenSeconds()
    {
        frmAbout box;
        box.show();
        box.lblDisclaimer_DblClick();
        box.picIcon_Click();
        // A second click while the timer runs brings the version back but leaves the timer
        // running.
        box.picIcon_Click(); // the version line is back...
        QVERIFY(box.lblVersion->isVisible());
        QVERIFY(box.Timer1->isActive());
        // The tick then swaps the version line for the credits again and stops the timer.
        box.Timer1_Timer(); // ...and the tick shows the credits again until the next click
        QVERIFY(box.lblNothing->isVisible());
        QVERIFY(!box.lblVersion->isVisible());
        QVERIFY(!box.Timer1->isActive());
    }

    void secondDoubleClickDisarms()
    {
        frmAbout box;
        // A second double-click turns arming off again, so the click after it shows nothing.
        box.lblDisclaimer_DblClick();
        box.lblDisclaimer_DblClick();
        QVERIFY(!box.armed());
        box.picIcon_Click();
        QVERIFY(box.lblNothing->isHidden());
        // A box opened anew starts disarmed.
        box.lblDisclaimer_DblClick();
        // Arming the first box has no effect on a box made afterwards; the armed state belongs to
        // each box.
        frmAbout again;
        QVERIFY(!again.armed());
    }

    void okCloses()
    {
        bool defaultButton = false;
        int result = -1;
        // The responder answers the modal box as it opens. It records whether OK is the default
        // button, connects finished to capture the result, then clicks OK.
        DialogResponder::instance().answer(DialogKind::Modal, [&](const DialogRequest& request) {
            auto* box = qobject_cast<frmAbout*>(request.dialog);
            defaultButton = box->cmdOK->isDefault();
            QObject::connect(box, &QDialog::finished, [&result](int r) { result = r; });
            box->cmdOK->click();
            return DialogReply{};
        });
        ShowAbout();
        // The responder keeps a record of each dialog it showed. The last one's title is "About"
        // plus the EditionName set in init.
        QCOMPARE(DialogResponder::instance().shown().last().title, QStringLiteral("About Nelbo02"));
        QVERIFY(defaultButton);
        QCOMPARE(result, int(QDialog::Accepted));
    }
};

NELBO_TEST_MAIN(TestAbout)
#include "tst_about.moc"
