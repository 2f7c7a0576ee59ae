// The user's folders on a full disk: a full home folder is said once, naming the folder and the
// system's reason, never blamed on the disc, and the program goes on with what can run; a full
// temporary folder gives the system's reason. Each case runs on a small tmpfs, filled, where
// mounting is allowed, and always on a full disk simulated below the program (support/fulldisk.c)
// in a run of the test of its own.

#include "../shell/discfixture.h"
#include "fulldisk.h"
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
#include <QMap>
#include <QPointer>
#include <QScopeGuard>

#include <dlfcn.h>
#include <fcntl.h>
#include <cstring>
#include <functional>
#include <sys/mount.h>
#include <sys/sendfile.h>
#include <sys/uio.h>
#include <unistd.h>

using namespace nelbo;

namespace {

// The simulated full disk's switch when this process runs under it, else null.
NelboFillFolder simulation()
{
    return reinterpret_cast<NelboFillFolder>(::dlsym(RTLD_DEFAULT, NELBO_FILL_FOLDER));
}

// A folder full until this goes out of scope, holding `files` (name, content) written before
// it filled: a small tmpfs mounted on it and filled to the last byte, or the simulated full disk
// pointed at it for this process and those it starts.
class FullFolder {
public:
    FullFolder(const QString& folder, bool simulated, const QMap<QString, QByteArray>& files = {})
        : m_folder(QFile::encodeName(folder)), m_simulated(simulated)
    {
        QDir().mkpath(folder);
        if (!simulated) {
            if (::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=512k,mode=0700") != 0)
                return;
            m_mounted = true;
        }
        for (auto file = files.begin(); file != files.end(); ++file)
            if (!write(folder + QLatin1Char('/') + file.key(), file.value()))
                return;
        if (simulated) {
            if (const NelboFillFolder fill = simulation()) {
                fill(m_folder.constData());
                m_full = true;
            }
        } else {
            const QByteArray block(4096, 'x');
            QFile filler(folder + QStringLiteral("/filler"));
            m_full = filler.open(QIODevice::WriteOnly);
            while (m_full && filler.write(block) == block.size() && filler.flush()) {
            }
        }
    }
    ~FullFolder()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
        if (m_simulated && m_full)
            simulation()(nullptr);
    }
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;

    bool isFull() const { return m_full; }

private:
    static bool write(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush();
    }

    QByteArray m_folder;
    bool m_simulated;
    bool m_mounted = false;
    bool m_full = false;
};

bool mountingAllowed()
{
    static const bool allowed = [] {
        const test::TempFolder probe;
        return FullFolder(probe.file(QStringLiteral("probe")), false).isFull();
    }();
    return allowed;
}

// The rows of a case: each way of making a folder full that this machine offers.
void addFullDiskRows()
{
    QTest::addColumn<bool>("simulated");
    if (mountingAllowed())
        QTest::newRow("tmpfs") << false;
    QTest::newRow("simulated") << true;
}

QByteArray joined(const QByteArray& list, char separator, const QByteArray& item)
{
    return list.isEmpty() ? item : list + separator + item;
}

// The simulated full disk must be loaded from a process's start: its rows run again in a run
// of the test of their own under it, and pass when that run passes them.
void runRowUnderSimulation(const char* testClass)
{
    QVERIFY2(!qgetenv("LD_PRELOAD").contains(NELBO_FULLDISK_LIBRARY),
             "the simulated full disk " NELBO_FULLDISK_LIBRARY " was preloaded, yet its switch is not found");
    const QByteArray function = QTest::currentTestFunction();
    const QByteArray row = QTest::currentDataTag();
    const test::ScopedEnvironment preload("LD_PRELOAD", joined(qgetenv("LD_PRELOAD"), ' ', NELBO_FULLDISK_LIBRARY));
    // It comes before the sanitizers' runtime, which must then not insist on being first.
    const test::ScopedEnvironment sanitizer("ASAN_OPTIONS",
                                            joined(qgetenv("ASAN_OPTIONS"), ':', "verify_asan_link_order=0"));
    const test::ProgramRun run =
        test::runProgram(QCoreApplication::applicationFilePath(), {QString::fromLatin1(function + ':' + row)});
    const QByteArray passed = "PASS   : " + QByteArray(testClass) + "::" + function + '(' + row + ')';
    QVERIFY2(run.exitCode == 0 && run.output.contains(passed), qPrintable(run.report()));
}

// One way of writing into a full folder: the errno it ends with, 0 when it succeeds. `target`
// is an empty file there, `held` one written before the folder filled.
struct WriteCall {
    const char* name;
    int expected;
    std::function<int(int target, int held)> call;
};

int errorOf(bool succeeded)
{
    return succeeded ? 0 : errno;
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

    void aFullHomeIsSaidOnceAndTheProgramGoesOn_data() { addFullDiskRows(); }
    void aFullHomeIsSaidOnceAndTheProgramGoesOn()
    {
        QFETCH(bool, simulated);
        if (simulated && !simulation())
            return runRowUnderSimulation(metaObject()->className());
        const QString home = m_place.file(QStringLiteral("home"));
        const FullFolder full(home, simulated);
        QVERIFY(full.isFull());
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

    void aFullTemporaryFolderGivesTheSystemsReason_data() { addFullDiskRows(); }
    void aFullTemporaryFolderGivesTheSystemsReason()
    {
        QFETCH(bool, simulated);
        if (simulated && !simulation())
            return runRowUnderSimulation(metaObject()->className());
        const QString temp = UserTempFolder().chopped(1);
        const FullFolder full(temp, simulated);
        QVERIFY(full.isFull());

        responder.answerButton(vbOK);
        m_disc->startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
        QVERIFY(LoadMainForm());
        QCOMPARE(messages().size(), 1);
        const QString said = messages().first();
        QVERIFY2(said.contains(temp) && said.contains(QStringLiteral("No space left on device")), qPrintable(said));
        QVERIFY(responder.failures().isEmpty());
    }
    // The simulated full disk answers each way of writing as a full tmpfs does: no block for
    // new bytes, while bytes already held may be rewritten and a hole costs nothing.
    void everyWayOfWritingMeetsTheFullDisk_data() { addFullDiskRows(); }
    void everyWayOfWritingMeetsTheFullDisk()
    {
        QFETCH(bool, simulated);
        if (simulated && !simulation())
            return runRowUnderSimulation(metaObject()->className());
        const QString folder = m_place.file(QStringLiteral("calls"));
        const QByteArray held(3 * 4096, 'h');
        const FullFolder full(folder, simulated, {{QStringLiteral("held"), held}});
        QVERIFY(full.isFull());
        const int target = ::open(QFile::encodeName(folder + QStringLiteral("/target")).constData(),
                                  O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const int heldFd = ::open(QFile::encodeName(folder + QStringLiteral("/held")).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(target >= 0 && heldFd >= 0);
        const auto closeBoth = qScopeGuard([&] {
            ::close(target);
            ::close(heldFd);
        });

        static char byte = 'x';
        static iovec parts[2] = {{&byte, 1}, {&byte, 1}};
        const WriteCall calls[] = {
            {"write", ENOSPC, [](int fd, int) { return errorOf(::write(fd, &byte, 1) == 1); }},
            {"pwrite", ENOSPC, [](int fd, int) { return errorOf(::pwrite(fd, &byte, 1, 10) == 1); }},
            {"writev", ENOSPC, [](int fd, int) { return errorOf(::writev(fd, parts, 2) == 2); }},
            {"pwritev", ENOSPC, [](int fd, int) { return errorOf(::pwritev(fd, parts, 2, 0) == 2); }},
            {"fallocate", ENOSPC, [](int fd, int) { return errorOf(::fallocate(fd, 0, 0, 4096) == 0); }},
            {"posix_fallocate", ENOSPC, [](int fd, int) { return ::posix_fallocate(fd, 0, 4096); }},
            {"sendfile", ENOSPC, [](int fd, int from) { return errorOf(::sendfile(fd, from, nullptr, 4096) > 0); }},
            {"copy_file_range", ENOSPC,
             [](int fd, int from) {
                 loff_t start = 0;
                 return errorOf(::copy_file_range(from, &start, fd, nullptr, 4096, 0) > 0);
             }},
            {"append to a held file", ENOSPC,
             [](int, int from) {
                 const int appending = ::open(qPrintable(QStringLiteral("/proc/self/fd/%1").arg(from)), O_WRONLY | O_APPEND);
                 const int error = errorOf(::write(appending, &byte, 1) == 1);
                 ::close(appending);
                 return error;
             }},
            {"rewrite held bytes", 0, [](int, int from) { return errorOf(::pwrite(from, &byte, 1, 4100) == 1); }},
            {"grow by ftruncate", 0, [](int fd, int) { return errorOf(::ftruncate(fd, 1 << 20) == 0); }},
            {"write into a hole", ENOSPC,
             [](int fd, int) { return errorOf(::ftruncate(fd, 1 << 20) == 0 && ::pwrite(fd, &byte, 1, 8192) == 1); }},
        };
        for (const WriteCall& call : calls) {
            const int error = call.call(target, heldFd);
            QVERIFY2(error == call.expected, qPrintable(QStringLiteral("%1 ended with \"%2\", not \"%3\"")
                                                            .arg(QLatin1String(call.name), QString::fromLocal8Bit(std::strerror(error)),
                                                                 QString::fromLocal8Bit(std::strerror(call.expected)))));
            QCOMPARE(::ftruncate(target, 0), 0);
            QCOMPARE(::lseek(heldFd, 0, SEEK_SET), off_t(0));
        }
        // A whole copy, which first tries to share the blocks, then to have the system copy them.
        QVERIFY(!QFile::copy(folder + QStringLiteral("/held"), folder + QStringLiteral("/copy")));
        // A process it starts finds the folder full too.
        const test::ProgramRun child = test::runProgram(
            QStringLiteral("dd"), {QStringLiteral("if=/dev/zero"), QStringLiteral("of=") + folder + QStringLiteral("/child"),
                                   QStringLiteral("bs=4096"), QStringLiteral("count=1")});
        QVERIFY2(child.exitCode > 0 && child.errors.contains(std::strerror(ENOSPC)), qPrintable(child.report()));
    }
};

NELBO_TEST_MAIN(TestFullFolders)
#include "tst_fullfolders.moc"
