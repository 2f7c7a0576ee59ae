#include "platform/win/paths.h"
#include "platform/win/settings.h"
#include "platform/win/singleinstance.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QLocalServer>
#include <QScopeGuard>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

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
        NELBO_TRY_COMPARE(raised.count(), 1);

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

    // Without a runtime folder of its own (the one the system would make is another user's) the
    // socket goes to the user's private temporary folder, not to a name in the shared one where
    // that user may already listen.
    void aStrangerInTheSharedFolderDoesNotStopTheStart()
    {
        test::TempFolder place;
        const test::ScopedEnvironment runtime("XDG_RUNTIME_DIR", QFile::encodeName(place.write(QStringLiteral("not-a-folder"))));
        const QString strangers = QDir::tempPath() + QStringLiteral("/runtime-") + QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name);
        QVERIFY(QDir().mkpath(strangers));
        const auto gone = qScopeGuard([strangers] { QDir(strangers).removeRecursively(); });
        if (::chown(QFile::encodeName(strangers).constData(), 12345, 12345) != 0)
            QSKIP((QByteArray(test::skip::needsRoot) + " to give a folder to another user").constData());
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), QString());

        const QString name = SingleInstance::serverName(QStringLiteral("Nelbo02"));
        QVERIFY(!name.isEmpty());
        QVERIFY2(IsPrivateFolder(QFileInfo(name).absolutePath()), qPrintable(name));
        QLocalServer stranger;
        const QString shared = QDir::tempPath() + QLatin1Char('/') + QFileInfo(name).fileName();
        QLocalServer::removeServer(shared);
        QVERIFY(stranger.listen(shared));
        SingleInstance instance(QStringLiteral("Nelbo02"));
        QVERIFY(instance.claim());
        QVERIFY(instance.isFirst());
    }

    void withNoPrivateFolderTheProgramRunsUnguarded()
    {
        test::TempFolder place;
        const test::ScopedEnvironment runtime("XDG_RUNTIME_DIR", QFile::encodeName(place.write(QStringLiteral("not-a-folder"))));
        // The private temporary folder made earlier is no longer private, and no folder can be
        // made where the temporary folder now is.
        const QString own = UserTempFolder().chopped(1);
        QFile::setPermissions(own, QFile::permissions(own) | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
        const auto mode = qScopeGuard([own] { QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        const test::ScopedEnvironment temp("TMPDIR", "/proc");

        QCOMPARE(SingleInstance::serverName(QStringLiteral("Nelbo02")), QString());
        SingleInstance instance(QStringLiteral("Nelbo02"));
        QVERIFY(instance.claim());
        QVERIFY(!instance.isFirst());
    }
};

NELBO_TEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
