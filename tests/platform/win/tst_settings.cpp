/*
 * Checks settings stored per program name in a private folder, along with rounding half to even
 * and conversion between twips and pixels.
 */
#include "platform/win/runtime.h"
#include "platform/win/settings.h"
#include "testsupport.h"

#include <QDir>

#include <climits>
#include <limits>

using namespace nelbo;

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void roundTripInPrivateFolder()
    {
        // Test runs must keep settings under the temporary folder, or at least outside the home
        // folder.
        QVERIFY(settingsFolder().startsWith(QDir::tempPath()) || !settingsFolder().startsWith(QDir::homePath()));
        QCOMPARE(GetSetting("Nelbo02", "Settings", "MainLeft", "0"), QString("0"));
        SaveSetting("Nelbo02", "Settings", "MainLeft", "1200");
        SaveSetting("Nelbo02", "RecentFile", "Recent0", "/data/TL0200A1.mdb");
        SaveSetting("VKD2002", "Settings", "MainLeft", "99");
        QCOMPARE(GetSetting("Nelbo02", "Settings", "MainLeft", "0"), QString("1200"));
        QCOMPARE(GetSetting("VKD2002", "Settings", "MainLeft"), QString("99"));
        QCOMPARE(GetSetting("Nelbo02", "RecentFile", "Recent0"), QString("/data/TL0200A1.mdb"));
        // Each program name gets its own ini file in the settings folder.
        QVERIFY(QFile::exists(settingsFolder() + "/Nelbo02.ini"));

        DeleteSetting("Nelbo02", "Settings", "MainLeft");
        QCOMPARE(GetSetting("Nelbo02", "Settings", "MainLeft", "default"), QString("default"));
        // Without a key the whole section goes, and a read with no default then gives an empty
        // string.
        DeleteSetting("Nelbo02", "RecentFile");
        QCOMPARE(GetSetting("Nelbo02", "RecentFile", "Recent0"), QString());
    }

    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<long long>("rounded");
        QTest::newRow("8.25") << 8.25 << 8LL;
        QTest::newRow("9.75") << 9.75 << 10LL;
        // Ties go to the even neighbour: 10.5 gives 10 and 11.5 gives 12, while -2.5 gives -2.
        QTest::newRow("10.5") << 10.5 << 10LL;
        QTest::newRow("11.5") << 11.5 << 12LL;
        QTest::newRow("-2.5") << -2.5 << -2LL;
        // Values past the range of long long clamp to its ends instead of overflowing.
        QTest::newRow("1e300 saturates") << 1e300 << LLONG_MAX;
        QTest::newRow("-inf saturates") << -std::numeric_limits<double>::infinity() << LLONG_MIN;
        QTest::newRow("nan gives 0") << std::numeric_limits<double>::quiet_NaN() << 0LL;
    }
    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(long long, rounded);
        QCOMPARE(nelbo::roundHalfEven(value), rounded);
    }

    void twips()
    {
        // 12000 twips to 800 pixels is 15 twips per pixel; a value too large for an int clamps to
        // INT_MAX.
        QCOMPARE(twipsToPixels(12000), 800);
        QCOMPARE(pixelsToTwips(800), 12000);
        QCOMPARE(twipsToPixels(1e300), INT_MAX);
    }
};

NELBO_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
