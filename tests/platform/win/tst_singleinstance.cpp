#include "platform/win/settings.h"
#include "platform/win/singleinstance.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace nelbo;

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void secondStartIsRefusedAndRaisesTheFirst()
    {
        SingleInstance first(QStringLiteral("Nelbo02"));
        QVERIFY(first.claim());
        QVERIFY(first.isFirst());
        QSignalSpy raised(&first, &SingleInstance::activationRequested);

        SingleInstance second(QStringLiteral("Nelbo02"));
        QVERIFY(!second.claim());
        QVERIFY(!second.isFirst());
        QVERIFY(raised.wait(5000));
        QCOMPARE(raised.count(), 1);

        // Another program title is another program.
        SingleInstance other(QStringLiteral("VKD2002"));
        QVERIFY(other.claim());
    }

    void endedInstanceFreesTheName()
    {
        {
            SingleInstance first(QStringLiteral("Nelbo02"));
            QVERIFY(first.claim());
        }
        SingleInstance next(QStringLiteral("Nelbo02"));
        QVERIFY(next.claim());
    }

    void staleSocketIsCleanedUp()
    {
        // What a crashed instance leaves behind: a socket file that nobody answers on.
        const QString path = SingleInstance::serverName(QStringLiteral("Crashed"));
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        SingleInstance instance(QStringLiteral("Crashed"));
        QVERIFY(instance.claim());
        QVERIFY(QFileInfo::exists(path) && !QFileInfo(path).isFile()); // now a live socket
    }

    // Another user's or another settings folder's start is another program: it must not hand
    // itself over. The socket lies in the user's own runtime folder.
    void theGuardBelongsToTheUserAndTheSettings()
    {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        QVERIFY(SingleInstance::serverName(QStringLiteral("Nelbo02")).startsWith(runtime + QLatin1Char('/')));
        SingleInstance first(QStringLiteral("Nelbo02"));
        QVERIFY(first.claim());

        const QString settings = settingsFolder();
        test::TempFolder other;
        setSettingsFolder(other.path());
        SingleInstance separate(QStringLiteral("Nelbo02"));
        const bool claimed = separate.claim();
        setSettingsFolder(settings);
        QVERIFY(claimed);
    }
};

NELBO_TEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
