#include "platform/win/singleinstance.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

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
        const QString path = QDir::tempPath() + QLatin1Char('/') + SingleInstance::serverName(QStringLiteral("Crashed"));
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        SingleInstance instance(QStringLiteral("Crashed"));
        QVERIFY(instance.claim());
        QVERIFY(QFileInfo::exists(path) && !QFileInfo(path).isFile()); // now a live socket
    }
};

NELBO_TEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
