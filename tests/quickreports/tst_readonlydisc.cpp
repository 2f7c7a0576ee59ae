// The program on a read-only disc, as most users have it: started by a user who cannot write
// the disc (setpriv to an unprivileged user over a copy of the sample disc), start-up shows no
// box, a quick report fills, and every file of the disc is byte for byte as it was.

#include "filebytes.h"
#include "testsupport.h"

#include "platform/win/dialogresponder.h"
#include "platform/win/drives.h"
#include "quickreports/quickfill.h"
#include "refdata/datalocation.h"
#include "refdata/dictionaries.h"
#include "refdata/empsizes.h"
#include "refdata/workfolder.h"
#include "shell/folderrules.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "../shell/shellalone.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

using namespace nelbo;

namespace {

const char* const DiscVariable = "NELBO_READONLY_DISC";

// Every file below the folder with a digest of its content.
QMap<QString, QByteArray> digests(const QString& folder)
{
    QMap<QString, QByteArray> result;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        result.insert(file.mid(folder.size()), QCryptographicHash::hash(test::fileBytes(file), QCryptographicHash::Sha1));
    }
    return result;
}

void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

// Folders that everybody may enter and read, files that everybody may read; only the owner
// (root here) may write.
void openToReaders(const QString& folder)
{
    const auto dirMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                         QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    const auto fileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(folder, dirMode);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        QFile::setPermissions(entry, QFileInfo(entry).isDir() ? dirMode : fileMode);
    }
}

// The arguments that make setpriv run a command as the user.
QStringList asUser(const passwd& user, const QStringList& command)
{
    return QStringList{QStringLiteral("--reuid=%1").arg(user.pw_uid), QStringLiteral("--regid=%1").arg(user.pw_gid),
                       QStringLiteral("--clear-groups"), QStringLiteral("--")} +
           command;
}

} // namespace

class TestReadOnlyDisc : public QObject {
    Q_OBJECT

private slots:
    void startAndReportAsAUserWhoCannotWriteTheDisc()
    {
        if (test::sampleDisc().isEmpty())
            QSKIP("the sample disc has not been made beside the program");
        if (::geteuid() != 0)
            QSKIP((QByteArray(test::skip::needsRoot) + " to run the program as another user").constData());
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("setpriv (util-linux) is not installed");
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody)
            QSKIP("this machine has no unprivileged user 'nobody'");
        // Asked as that user: the folders on the way may be closed to others.
        const QString program = QCoreApplication::applicationFilePath();
        if (QProcess::execute(setpriv, asUser(*nobody, {QStringLiteral("test"), QStringLiteral("-r"), program,
                                                        QStringLiteral("-a"), QStringLiteral("-x"), program})) != 0)
            QSKIP((QByteArray(test::skip::needsRoot) + ", and a test program that the user nobody may read and run").constData());

        // A copy of the disc that the other user can reach, in the test's own temporary folder:
        // the folders above it let others pass, not list.
        QTemporaryDir place;
        QVERIFY(place.isValid());
        const QString temp = QDir::tempPath();
        for (const QString& folder : {temp, QFileInfo(temp).path()})
            QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ExeOther);
        const QString disc = place.path() + QStringLiteral("/disc/");
        QDir().mkpath(disc);
        QVERIFY(QFile::copy(test::sampleDisc() + QStringLiteral("/Nelbo02.txt"), disc + QStringLiteral("Nelbo02.txt")));
        for (const char* folder : {"Auxil", "Help", "Data"})
            copyTree(test::sampleDisc() + QLatin1Char('/') + QLatin1String(folder), disc + QLatin1String(folder));
        openToReaders(place.path());
        // The user's own folders.
        const QString home = place.path() + QStringLiteral("/home");
        QDir().mkpath(home + QStringLiteral("/tmp"));
        for (const QString& folder : {home, home + QStringLiteral("/tmp")})
            QVERIFY(::chown(QFile::encodeName(folder).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
        const QMap<QString, QByteArray> before = digests(disc);

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(DiscVariable), disc);
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(home);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(setpriv, asUser(*nobody, {program, QStringLiteral("startAndReportOnTheDisc")}));
        QVERIFY(child.waitForFinished(-1));
        const QString output = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("PASS   : ReadOnlyDiscUser::startAndReportOnTheDisc()")), qPrintable(output));

        QCOMPARE(digests(disc), before);
    }
};

// The part that the test above runs as the unprivileged user, on the disc that DiscVariable names.
class ReadOnlyDiscUser : public QObject {
    Q_OBJECT

private slots:
    void startAndReportOnTheDisc()
    {
        const QString disc = qEnvironmentVariable(DiscVariable);
        QVERIFY(::geteuid() != 0);
        QVERIFY(!QFileInfo(disc + QStringLiteral("Auxil")).isWritable());
        QCoreApplication::setApplicationName(QStringLiteral("Nelbo02"));
        test::InstallShellAlone();
        // The disc as a CD-ROM of its own.
        setVolumeSource([disc] { return QList<Volume>{Volume{disc, QStringLiteral("iso9660"), qint64(1) << 30, {}}}; });
        TakeProgramArguments({disc + QStringLiteral("nelbo02"), QStringLiteral("MAX")}, disc);
        DialogResponder& responder = DialogResponder::instance();
        QVERIFY(LoadMainForm());
        QVERIFY2(responder.shown().isEmpty(), qPrintable(responder.shown().value(0).prompt));

        LoadEmpSizes();
        QuickFillState state;
        state.CRRptName = QStringLiteral("GeoRpt");
        state.DirName = QStringLiteral("Sector00/");
        const QuickFillInput unitedStates{{QStringLiteral("01000US"), QStringLiteral("United States"), true}, 0, {}};
        QCOMPARE(FillGeoRpt(state, unitedStates), FillResult::Filled);
        QVERIFY(state.RowCount > 0);
        QVERIFY2(responder.shown().isEmpty(), qPrintable(responder.shown().value(0).prompt));
        QVERIFY(!QuickRptWorkFile().startsWith(disc));
        CloseDictionaries();
        delete &MainForm();
    }
};

std::unique_ptr<QObject> test::makeTests()
{
    if (qEnvironmentVariableIsSet(DiscVariable))
        return std::make_unique<ReadOnlyDiscUser>();
    return std::make_unique<TestReadOnlyDisc>();
}
#include "tst_readonlydisc.moc"
