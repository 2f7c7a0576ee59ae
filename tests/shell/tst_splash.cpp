/*
 * Checks the splash window and the version details behind it. build sets the application's name
 * and version, and ProgramVersionInfo derives a company name and a product name from them, which
 * VersionText and frmSplash display. The layout test writes a one-pixel picture under both logo
 * file names in a temporary program folder, then checks twip-based sizes converted to pixels and
 * which parts each build shows. Other tests cover a program folder with no pictures, and
 * ShowSplash and UnloadSplash around a key press.
 */
#include "platform/win/runtime.h"
#include "shell/splash.h"
#include "testsupport.h"

#include <QLabel>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// A 1 by 1 picture in GIF format (Qt reads GIF but does not write it).
const QByteArray TinyGif = QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c"
                                               "00000000010001000002024401003b");

// Sets application-wide state, so every later ProgramVersionInfo call in the same test sees this
// title and version 1.0.0.
VersionInfo build(const char* title)
{
    QCoreApplication::setApplicationName(QString::fromLatin1(title));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    return ProgramVersionInfo();
}

} // namespace

class TestSplash : public QObject {
    Q_OBJECT

private slots:
    void versionInformationOfEachBuild()
    {
        // Each build title has its own company and product names.
        const VersionInfo transport = build("VKD2002");
        QCOMPARE(transport.companyName, QStringLiteral("Kestrum \u2022 U.S. Baldorn"));
        QCOMPARE(transport.productName, QStringLiteral("2002 Pellivane"));
        QCOMPARE(VersionText(transport), QStringLiteral("Version 1.0.0"));
        const VersionInfo census = build("Nelbo02");
        QCOMPARE(census.companyName, QStringLiteral("US Zentrabel"));
        QCOMPARE(census.productName, QStringLiteral("2002 Tollaby"));
        // VersionText puts "Version " before whatever version the application reports.
        QCoreApplication::setApplicationVersion(QStringLiteral("2.11.7"));
        QCOMPARE(VersionText(ProgramVersionInfo()), QStringLiteral("Version 2.11.7"));
        // The program names no version of its own: the build's is shown, never 0.0.0.
        QCoreApplication::setApplicationVersion(QString());
        // With the application version cleared, the compile-time NELBO_VERSION is shown.
        QCOMPARE(VersionText(ProgramVersionInfo()), QStringLiteral("Version " NELBO_VERSION));
        QVERIFY(VersionText(ProgramVersionInfo()) != QStringLiteral("Version 0.0.0"));
    }

    void layoutOfEachBuild_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("widthTwips");
        QTest::addColumn<bool>("secondLogo");
        // Widths are given in twips and compared after twipsToPixels; only the VKD2002 build shows
        // the second logo and company line.
        QTest::newRow("transport survey") << "VKD2002" << 8745 << true;
        QTest::newRow("census") << "Nelbo02" << 7500 << false;
    }
    void layoutOfEachBuild()
    {
        QFETCH(QString, title);
        QFETCH(int, widthTwips);
        QFETCH(bool, secondLogo);
        TempFolder program;
        // The same tiny GIF goes under both names; the 1 by 1 AppNameLogo pixmap later shows that
        // the picture was read from this folder.
        program.write(QStringLiteral("splashlogo.gif"), TinyGif);
        program.write(QStringLiteral("qmx_logo.gif"), TinyGif);
        const VersionInfo info = build(title.toLatin1().constData());
        frmSplash splash(info, program.path());
        splash.show();
        QCOMPARE(splash.width(), twipsToPixels(widthTwips));
        // The system's own requirements, in either build.
        QCOMPARE(splash.lblPlatform->text(), PlatformRequirements);
        QVERIFY(!PlatformRequirements.contains(QLatin1String("Windows")));
        QCOMPARE(splash.lblVersion->text(), QStringLiteral("Version 1.0.0"));
        QCOMPARE(splash.lblCompany->text(), info.companyName);
        QCOMPARE(splash.lblCompanyProduct->text(), info.productName);
        QCOMPARE(splash.lblProductName->text(), title);
        // The product name label holds the title but stays hidden in both builds.
        QVERIFY(!splash.lblProductName->isVisible());
        QCOMPARE(splash.imgLogo2->isVisible(), secondLogo);
        QCOMPARE(splash.lblCompany2->isVisible(), secondLogo);
        // The second company label's text is the same whether or not it is shown.
        QCOMPARE(splash.lblCompany2->text(), QStringLiteral("US Zentrabel"));
        QCOMPARE(splash.AppNameLogo->pixmap().size(), QSize(1, 1));
        // The right-aligned texts and the rule end 300 twips inside the right edge.
        const int inside = splash.width() - twipsToPixels(300);
        // QRect::right() is the last pixel column inside, so adding 1 gives the edge the label
        // ends at.
        QCOMPARE(splash.lblVersion->geometry().right() + 1, inside);
        QCOMPARE(splash.lblPlatform->geometry().right() + 1, inside);
        // The rule runs 3540 twips down, from 300 twips in on the left to the same inner edge as
        // the right-aligned texts.
        QCOMPARE(splash.line1(), QLine(twipsToPixels(300), twipsToPixels(3540), inside, twipsToPixels(3540)));
    }

    void missingPicturesKeepTheDesign()
    {
        TempFolder emptyProgramFolder;
        frmSplash splash(build("VKD2002"), emptyProgramFolder.path());
        // With no picture file the logo keeps its designed picture, whose size matches the label.
        // imgLogo keeps its own picture too, and the second logo has none.
        QCOMPARE(splash.AppNameLogo->pixmap().size(), splash.AppNameLogo->size()); // the designed picture
        QVERIFY(splash.imgLogo2->pixmap().isNull());
        QVERIFY(!splash.imgLogo->pixmap().isNull());
        QCOMPARE(splash.lblVersion->text(), QStringLiteral("Version 1.0.0"));
        QCOMPARE(splash.lblCompany->text(), QStringLiteral("Kestrum \u2022 U.S. Baldorn"));
        QCOMPARE(splash.lblPlatform->text(), PlatformRequirements);
    }

    void keyPressUnloadsIt()
    {
        build("Nelbo02");
        // QPointer turns null when the splash is deleted, which is how its unloading is observed.
        QPointer<frmSplash> splash = ShowSplash();
        QVERIFY(splash && splash->isVisible());
        QTest::keyClick(splash.data(), Qt::Key_Space);
        // The check waits, as the window may be deleted only after the key event is handled.
        NELBO_TRY_VERIFY(!splash);
        // UnloadSplash with nothing shown must pass quietly; after a fresh ShowSplash it deletes
        // the window at once.
        UnloadSplash(); // nothing left to do
        splash = ShowSplash();
        UnloadSplash();
        QVERIFY(!splash);
    }
};

NELBO_TEST_MAIN(TestSplash)
#include "tst_splash.moc"
