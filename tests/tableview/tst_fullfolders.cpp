// The user's folders on a full file system (a small tmpfs, filled): a full home folder is said
// once, naming the folder and the system's reason, never blamed on the disc, and the program
// goes on with what can run; a full temporary folder gives the system's reason.

#include "../shell/discfixture.h"
#include "testsupport.h"

#include "platform/win/dialogresponder.h"
#include "platform/win/dialogs.h"
#include "platform/win/paths.h"
#include "platform/win/settings.h"
#include "refdata/damageddisc.h"
#include "refdata/datafile.h"
#include "refdata/datalocation.h"
#include "refdata/dictionaries.h"
#include "refdata/lookups.h"
#include "shell/editions.h"
#include "shell/mainform.h"
#include "shell/mainsettings.h"
#include "shell/startup.h"
#include "shell/windowlist.h"
#include "tableview/frmgridview.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScopeGuard>

#include <sys/mount.h>

using namespace nelbo;

namespace {

// A small tmpfs at `folder`, filled to the last byte; false where mounting is not allowed.
bool mountFull(const QString& folder)
{
    QDir().mkpath(folder);
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=512k,mode=0700") != 0)
        return false;
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    return true;
}

void unmount(const QString& folder)
{
    ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
}

} // namespace

class TestFullFolders : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();
    std::unique_ptr<test::DiscCopy> m_disc;
    test::TempFolder m_place;

    QStringList messages() const
    {
        QStringList texts;
        for (const DialogResponder::Shown& shown : responder.shown())
            texts << shown.title + QStringLiteral(": ") + shown.prompt;
        return texts;
    }

private slots:
    void initTestCase()
    {
        m_disc = test::startOnDiscCopy(QStringLiteral("Nelbo02"), QStringLiteral("nelbo02"));
        if (!m_disc)
            QSKIP("the sample disc has not been made beside the program");
    }

    void cleanup()
    {
        CloseDictionaries();
        if (MainFormLoaded())
            delete &MainForm();
        responder.clear();
    }

    void aFullHomeIsSaidOnceAndTheProgramGoesOn()
    {
        const QString home = m_place.file(QStringLiteral("home"));
        if (!mountFull(home))
            QSKIP((QByteArray(test::skip::needsRoot) + " and the right to mount a file system").constData());
        const auto mounted = qScopeGuard([home] { unmount(home); });
        const test::ScopedEnvironment data("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
        const test::ScopedEnvironment cache("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
        const QString settings = settingsFolder();
        setSettingsFolder(home + QStringLiteral("/.config/nelbo02"));
        const auto keep = qScopeGuard([settings] { setSettingsFolder(settings); });

        responder.answerButton(vbOK);
        m_disc->startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
        QVERIFY(LoadMainForm());
        QCOMPARE(messages().size(), 1);
        const QString said = messages().first();
        QVERIFY2(said.startsWith(QStringLiteral("Home folder full: ")) && said.contains(home) &&
                     said.contains(QStringLiteral("No space left on device")),
                 qPrintable(said));
        // The quick reports need their work database there; what the disc gives still runs.
        QVERIFY(UnreadableDictionaryText(DbQuickRpt).contains(QStringLiteral("home folder is full")));
        if (test::sampleDisc() == test::appDir()) {
            QCOMPARE(EditionName, QStringLiteral("Nelbo02"));
            QCOMPARE(UnreadableDictionaryText(DbFIELD), QString());
            QVERIFY(FieldHeadHash.Count() > 0);
            QVERIFY(SectorHash.Count() > 0); // read through the links between dictionaries
        } else {
            // A Jet file read through a cache that cannot be written is not called damaged.
            QVERIFY(!UnreadableDictionaryText(DbFIELD).contains(QStringLiteral("damaged")));
        }

        // A table opens from the SQLite disc; one on the Jet disc, which must be cached first,
        // is refused for the full folder.
        responder.clear();
        responder.answerAnyWith([](const DialogRequest&) { return DialogReply{}; });
        CurrentFile = DataPath + QStringLiteral("Sector00/TL0200A1.mdb");
        QPointer<frmGridView> window = OpenTableWindow();
        test::settle();
        if (test::sampleDisc() == test::appDir()) {
            QVERIFY(window);
            QVERIFY2(messages().isEmpty(), qPrintable(messages().join(QLatin1Char('/'))));
        } else {
            QVERIFY(!window);
            QCOMPARE(messages().size(), 1);
            QVERIFY2(messages().first().contains(QStringLiteral("No space left on device")) &&
                         !messages().first().contains(QStringLiteral("damaged")),
                     qPrintable(messages().first()));
        }
        if (window)
            WindowFrame(window)->close();
        test::settle();
        // The settings, on the same full disk, are not said again.
        SaveMainSettings();
        QVERIFY2(messages().size() <= 1, qPrintable(messages().join(QLatin1Char('/'))));
        QVERIFY(responder.failures().isEmpty());
    }

    void aFullTemporaryFolderGivesTheSystemsReason()
    {
        const QString temp = UserTempFolder().chopped(1);
        if (!mountFull(temp))
            QSKIP((QByteArray(test::skip::needsRoot) + " and the right to mount a file system").constData());
        const auto mounted = qScopeGuard([temp] { unmount(temp); });

        responder.answerButton(vbOK);
        m_disc->startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
        QVERIFY(LoadMainForm());
        QCOMPARE(messages().size(), 1);
        const QString said = messages().first();
        QVERIFY2(said.contains(temp) && said.contains(QStringLiteral("No space left on device")), qPrintable(said));
        QVERIFY(responder.failures().isEmpty());
    }
};

NELBO_TEST_MAIN(TestFullFolders)
#include "tst_fullfolders.moc"
