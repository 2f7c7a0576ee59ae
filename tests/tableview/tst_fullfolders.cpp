// The user's folders on a full disk: a full home folder is said once, naming the folder and the
// system's reason, never blamed on the disc, and the program goes on with what can run; a full
// temporary folder gives the system's reason. Each case runs on a small tmpfs, filled, where
// mounting is allowed, and always on a full disk simulated below the program (support/fulldisk.c)
// in a run of the test of its own.

#include "../quickreports/quickfixture.h"
#include "../shell/discfixture.h"
#include "../trees/treewalk.h"
#include "fulldisk.h"
#include "testsupport.h"

#include "app/programwindows.h"
#include "platform/win/dialogresponder.h"
#include "platform/win/dialogs.h"
#include "platform/win/paths.h"
#include "platform/win/settings.h"
#include "refdata/damageddisc.h"
#include "refdata/datafile.h"
#include "refdata/datalocation.h"
#include "refdata/dictionaries.h"
#include "refdata/homefolder.h"
#include "refdata/lookups.h"
#include "refdata/workfolder.h"
#include "shell/editions.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/mainsettings.h"
#include "shell/startup.h"
#include "shell/statusline.h"
#include "shell/windowlist.h"
#include "quickreports/frmcravail.h"
#include "quickreports/frmquick.h"
#include "tableview/frmgridview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QScopeGuard>

#include <dlfcn.h>
#include <fcntl.h>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>
#include <sys/mount.h>
#include <sys/stat.h>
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

// A folder that refuses writes until this goes out of scope, holding `files` (name, content)
// written before: a small tmpfs mounted on it and filled but for `room` bytes, the same mounted
// read-only, a folder only its owner may write made read-only to him, all it holds included, or
// the simulated full disk pointed at it, with `room` bytes left, for this process and those it
// starts. Made so at once, or made ready (its tmpfs mounted) and filled later.
class FullFolder {
public:
    enum class Filling { Simulated, Tmpfs, ReadOnlyTmpfs, ReadOnlyFolder };
    FullFolder(const QString& folder, bool simulated, const QMap<QString, QByteArray>& files = {})
        : FullFolder(folder, simulated ? Filling::Simulated : Filling::Tmpfs, 0, files)
    {
    }
    FullFolder(const QString& folder, Filling how, qint64 room, const QMap<QString, QByteArray>& files = {})
        : FullFolder(folder, how, files)
    {
        if (m_ready)
            fill(room);
    }
    FullFolder(const QString& folder, Filling how, const QMap<QString, QByteArray>& files = {})
        : m_path(folder), m_folder(QFile::encodeName(folder)), m_how(how)
    {
        QDir().mkpath(folder);
        if (how == Filling::Tmpfs || how == Filling::ReadOnlyTmpfs) {
            if (::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=2m,mode=0700") != 0)
                return;
            m_mounted = true;
        }
        for (auto file = files.begin(); file != files.end(); ++file)
            if (!write(folder + QLatin1Char('/') + file.key(), file.value()))
                return;
        m_ready = true;
    }
    ~FullFolder()
    {
        for (auto it = m_readOnly.crbegin(); it != m_readOnly.crend(); ++it)
            ::chmod(it->first.constData(), it->second);
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
        if (m_how == Filling::Simulated && m_full)
            simulation()(nullptr, 0);
    }
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;

    bool isReady() const { return m_ready; }
    bool isFull() const { return m_full; }

    // Makes it refuse writes, but for `room` bytes where it fills; false when it cannot.
    bool fill(qint64 room)
    {
        switch (m_how) {
        case Filling::Simulated:
            if (const NelboFillFolder simulate = simulation()) {
                simulate(m_folder.constData(), room);
                m_full = true;
            }
            break;
        case Filling::Tmpfs: {
            const QByteArray block(4096, 'x');
            const int filler = ::open(QFile::encodeName(m_path + QStringLiteral("/filler")).constData(),
                                      O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            off_t size = 0;
            for (ssize_t n; filler >= 0 && (n = ::write(filler, block.constData(), size_t(block.size()))) > 0;)
                size += n;
            m_full = filler >= 0 && errno == ENOSPC && ::ftruncate(filler, qMax<off_t>(0, size - off_t(room))) == 0;
            if (filler >= 0)
                ::close(filler);
            break;
        }
        case Filling::ReadOnlyTmpfs:
            m_full = ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=2m,mode=0700") == 0;
            break;
        case Filling::ReadOnlyFolder:
            m_full = makeReadOnly(m_path);
            break;
        }
        return m_full;
    }

private:
    static bool write(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush();
    }

    // The folder and all it holds, each made read-only and its mode kept to be put back.
    bool makeReadOnly(const QString& path)
    {
        struct stat st;
        const QByteArray name = QFile::encodeName(path);
        if (::lstat(name.constData(), &st) != 0 || S_ISLNK(st.st_mode))
            return S_ISLNK(st.st_mode);
        if (S_ISDIR(st.st_mode))
            for (const QString& entry : QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                if (!makeReadOnly(path + QLatin1Char('/') + entry))
                    return false;
        m_readOnly.emplace_back(name, st.st_mode & 07777);
        return ::chmod(name.constData(), st.st_mode & 0555) == 0;
    }

    QString m_path;
    QByteArray m_folder;
    Filling m_how;
    bool m_mounted = false;
    bool m_ready = false;
    bool m_full = false;
    std::vector<std::pair<QByteArray, mode_t>> m_readOnly; // each entry before its folder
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

// The rows of a home folder that refuses writes: each way this machine offers, full, nearly
// full and read-only.
void addHomeRows()
{
    QTest::addColumn<FullFolder::Filling>("how");
    QTest::addColumn<qint64>("room");
    using Filling = FullFolder::Filling;
    if (mountingAllowed()) {
        for (const qint64 kb : {0, 20, 100, 300})
            QTest::addRow("tmpfs, %lld KB free", kb) << Filling::Tmpfs << kb * 1024;
        QTest::newRow("tmpfs, read-only") << Filling::ReadOnlyTmpfs << qint64(0);
    }
    QTest::newRow("simulated") << Filling::Simulated << qint64(0);
    if (::geteuid() != 0) // root may write any folder
        QTest::newRow("read-only folder") << Filling::ReadOnlyFolder << qint64(0);
}

// One way of writing into a full folder: the errno it ends with, 0 when it succeeds. `target`
// is an empty file there, `held` one written before the folder filled.
struct WriteCall {
    const char* name;
    int expected;
    std::function<int(int target, int held)> call;
};

// The program's folders of the user (data, cache, settings) in `home` while it lives.
class ProgramFoldersIn {
public:
    explicit ProgramFoldersIn(const QString& home)
        : m_data("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share"))),
          m_cache("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache"))), m_settings(settingsFolder())
    {
        setSettingsFolder(home + QStringLiteral("/.config/nelbo02"));
    }
    ~ProgramFoldersIn() { setSettingsFolder(m_settings); }
    ProgramFoldersIn(const ProgramFoldersIn&) = delete;
    ProgramFoldersIn& operator=(const ProgramFoldersIn&) = delete;

private:
    test::ScopedEnvironment m_data;
    test::ScopedEnvironment m_cache;
    QString m_settings;
};

template <typename W> int shownWindows()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<W*>(widget) && widget->isVisible();
    return count;
}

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

    // Forgets what was shown, and answers every box from then on.
    void answerEveryBox()
    {
        responder.clear();
        responder.answerAnyWith([](const DialogRequest&) { return DialogReply{}; });
    }

    // Opens the table through File > Open: true when a window opened on it.
    bool openTableFromMenu(const QString& path)
    {
        const qsizetype before = LoadedWindows().size();
        responder.answerText(DialogKind::OpenFile, path);
        MainForm().menuEntry(QStringLiteral("mnuFileOpen"))->trigger();
        test::settle();
        return LoadedWindows().size() > before;
    }

    // Closes what the program shows and its dictionaries, as it ends.
    void stopProgram()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        test::settle();
        CloseDictionaries();
        if (MainFormLoaded())
            delete &MainForm();
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const DialogResponder::Shown& shown : responder.shown())
            if (shown.kind == DialogKind::Message)
                texts << shown.title + QStringLiteral(": ") + shown.prompt;
        return texts;
    }

private slots:
    void initTestCase()
    {
        InstallProgramWindows();
        m_disc = test::startOnDiscCopy(QStringLiteral("Nelbo02"), QStringLiteral("nelbo02"));
        if (!m_disc)
            QSKIP("the sample disc has not been made beside the program");
    }

    // Each case as a run of its own: what a run says once is said again.
    void init() { InstallShellHooks(); }

    void cleanup()
    {
        stopProgram();
        responder.clear();
    }

    // A home folder that refuses writes is said once at most, naming it, never blamed on the disc
    // nor given as an engine's error; tables and reports open all the same, a Jet file being
    // read into the cache in the private temporary folder where the home's cannot take it.
    void aHomeThatRefusesWritesIsSaidOnceAndTheProgramGoesOn_data() { addHomeRows(); }
    void aHomeThatRefusesWritesIsSaidOnceAndTheProgramGoesOn()
    {
        QFETCH(FullFolder::Filling, how);
        QFETCH(qint64, room);
        if (how == FullFolder::Filling::Simulated && !simulation())
            return test::passInRunPreloading(NELBO_FULLDISK_LIBRARY);
        const QString home = m_place.file(QStringLiteral("home"));
        const FullFolder full(home, how, room);
        QVERIFY(full.isFull());
        const ProgramFoldersIn folders(home);

        answerEveryBox();
        m_disc->startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
        QVERIFY(LoadMainForm());
        const QStringList said = messages();
        QVERIFY2(said.size() <= 1, qPrintable(said.join(QLatin1Char('\n'))));
        if (room == 0)
            QCOMPARE(said.size(), 1);
        for (const QString& text : said)
            QVERIFY2(text.startsWith(QStringLiteral("Home folder ")) && text.contains(home) &&
                         !text.contains(QStringLiteral("damaged"), Qt::CaseInsensitive) && !text.contains(QStringLiteral("Number:")),
                     qPrintable(text));
        QVERIFY(SectorHash.Count() > 0); // read through the links between dictionaries
        QCOMPARE(UnreadableDictionaryText(DbFIELD), QString());

        // Tables open from the disc, through File > Open, and so do the availability reports.
        answerEveryBox();
        for (const char* table : {"Sector00/TL0200A1.mdb", "Sector00/TL0200SL1.mdb", "Sector31/TL0231I8.mdb"})
            QVERIFY2(openTableFromMenu(DataPath + QLatin1String(table)), table);
        MainForm().menuEntry(QStringLiteral("mnuIDataAvail"))->trigger();
        test::settle();
        QVERIFY(shownWindows<frmCRAvailGeo>() == 1 && shownWindows<frmCRAvailInd>() == 1);
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(QLatin1Char('\n'))));

        // Quick Reports fill their work database in the home: without it they say so, as the
        // home's boxes do, and open no window; with it, they report.
        MainForm().menuEntry(IndexedName(QStringLiteral("mnuTMenu"), 0))->trigger();
        test::settle();
        if (frmQuick* quick = QuickReportsWindow()) {
            QVERIFY2(messages().isEmpty(), qPrintable(messages().join(QLatin1Char('\n'))));
            QVERIFY(test::clickNode(*quick->TreeList, QStringLiteral("Geography (Tollaby) > United States > States > Iowa")));
            QTest::mouseClick(quick->cmdOK, Qt::LeftButton);
            QVERIFY2(messages().isEmpty(), qPrintable(messages().join(QLatin1Char('\n'))));
            QVERIFY(test::pageTexts(*quick->Report->pages()).contains(QStringLiteral("Iowa")));
            QCOMPARE(UnreadableDictionaryText(DbQuickRpt), QString());
        } else {
            QVERIFY(!HomeFullText().isEmpty());
            QCOMPARE(messages(), QStringList{HomeFullTitle() + QStringLiteral(": Quick Reports cannot be shown.\r\n\r\n") +
                                             HomeFullText()});
        }

        // The settings, in the same home, are not said again.
        answerEveryBox();
        SaveMainSettings();
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(QLatin1Char('\n'))));
        QVERIFY(responder.failures().isEmpty());
    }

    // A home that refuses the report's writes (full, with a little room, or read-only; from
    // before the start, from after an earlier start that left the work database there, or from
    // while Quick Reports are open): Quick Reports say so once in the home's words, or each
    // report written says so once and leaves Get Report and Detach Report off, also through
    // another topic and back; a report said nothing of holds every row its fill counted.
    void aReportTheHomeRefusesIsSaidNeverShownEmpty_data()
    {
        QTest::addColumn<FullFolder::Filling>("how");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<int>("when");
        using Filling = FullFolder::Filling;
        const char* whens[] = {"before the start", "after an earlier start", "during the session"};
        for (int when = 0; when < 3; ++when) {
            if (mountingAllowed()) {
                for (const qint64 kb : {0, 8, 20, 40})
                    QTest::addRow("tmpfs, %lld KB free, %s", kb, whens[when]) << Filling::Tmpfs << kb * 1024 << when;
                if (when != 2) // a file system written to cannot be made read-only
                    QTest::addRow("tmpfs, read-only, %s", whens[when]) << Filling::ReadOnlyTmpfs << qint64(0) << when;
            }
            for (const qint64 kb : {0, 8, 20})
                QTest::addRow("simulated, %lld KB free, %s", kb, whens[when]) << Filling::Simulated << kb * 1024 << when;
            if (::geteuid() != 0) // root may write any folder
                QTest::addRow("read-only folder, %s", whens[when]) << Filling::ReadOnlyFolder << qint64(0) << when;
        }
    }
    void aReportTheHomeRefusesIsSaidNeverShownEmpty()
    {
        QFETCH(FullFolder::Filling, how);
        QFETCH(qint64, room);
        QFETCH(int, when);
        enum { BeforeTheStart, AfterAnEarlierStart, DuringTheSession };
        if (how == FullFolder::Filling::Simulated && !simulation())
            return test::passInRunPreloading(NELBO_FULLDISK_LIBRARY);
        const QString home = m_place.file(QStringLiteral("home %1").arg(QLatin1String(QTest::currentDataTag())));
        FullFolder full(home, how);
        QVERIFY(full.isReady());
        const ProgramFoldersIn folders(home);
        auto start = [&] {
            answerEveryBox();
            m_disc->startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
            return LoadMainForm();
        };
        if (when == AfterAnEarlierStart) {
            QVERIFY(start());
            QVERIFY(QFileInfo::exists(QuickRptWorkFile()));
            stopProgram();
            InstallShellHooks();
        }
        if (when != DuringTheSession)
            QVERIFY(full.fill(room));
        QVERIFY(start());
        const QStringList atStart = messages();
        QVERIFY2(atStart.size() <= 1, qPrintable(atStart.join(QLatin1Char('\n'))));
        answerEveryBox();
        MainForm().menuEntry(IndexedName(QStringLiteral("mnuTMenu"), 0))->trigger();
        test::settle();
        frmQuick* quick = QuickReportsWindow();
        if (!quick) {
            QVERIFY(when != DuringTheSession);
            QCOMPARE(messages(), QStringList{HomeFullTitle() + QStringLiteral(": Quick Reports cannot be shown.\r\n\r\n") +
                                             HomeFullText()});
            QVERIFY(HomeFullText().contains(home));
            return;
        }
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(QLatin1Char('\n'))));
        if (when == DuringTheSession)
            QVERIFY(full.fill(room));

        // The area report of the United States at its deepest table (439 rows), then Iowa's first.
        const QString unitedStates = QStringLiteral("Geography (Tollaby) > United States");
        bool refused = false;
        for (const auto& [table, node] : {std::pair{3, unitedStates}, std::pair{0, unitedStates + QStringLiteral(" > States > Iowa")}}) {
            answerEveryBox();
            quick->cboTable->setCurrentIndex(table);
            emit quick->cboTable->activated(table);
            QVERIFY(test::clickNode(*quick->TreeList, node));
            if (messages().isEmpty()) {
                QVERIFY(quick->fillState().RowCount > 0);
                QCOMPARE(test::reportRowCount(quick->CRRptName()), quick->fillState().RowCount);
                QVERIFY(quick->cmdOK->isEnabled() && quick->cmdMoreInfo->isEnabled());
                continue;
            }
            refused = true;
            QCOMPARE(messages(), QStringList{HomeFullTitle() + QStringLiteral(": The report cannot be shown.\r\n\r\n") +
                                             HomeFullText()});
            QVERIFY(HomeFullText().contains(home));
            QVERIFY(!quick->cmdOK->isEnabled() && !quick->cmdMoreInfo->isEnabled());
            // Another topic and back: still nothing to get.
            for (const int topic : {2, 0}) {
                quick->cboTopics->setCurrentIndex(topic);
                emit quick->cboTopics->activated(topic);
            }
            QVERIFY(!quick->cmdOK->isEnabled() && !quick->cmdMoreInfo->isEnabled());
            QTest::mouseClick(quick->cmdOK, Qt::LeftButton);
            QCOMPARE(messages().size(), 1);
        }
        // Without room for the large report's rows, it is said.
        if (room <= 40 * 1024)
            QVERIFY(refused);
        QVERIFY(responder.failures().isEmpty());
    }

    // With the private temporary folder full as well, a Jet file that no cache can take is not
    // shown, and the box says why, naming the home folder, without blaming the disc.
    void aJetFileNoCacheCanTakeNamesTheHome_data() { addFullDiskRows(); }
    void aJetFileNoCacheCanTakeNamesTheHome()
    {
        QFETCH(bool, simulated);
        if (simulated && !simulation())
            return test::passInRunPreloading(NELBO_FULLDISK_LIBRARY);
        if (test::sampleDisc() == test::appDir())
            return; // the SQLite disc needs no cache
        const QString home = m_place.file(QStringLiteral("home"));
        // The simulated full disk fills one folder: the temporary folder, which holds the home.
        QVERIFY(home.startsWith(QDir::tempPath() + QLatin1Char('/')));
        const FullFolder fullHome(simulated ? QDir::tempPath() : home, simulated);
        const std::optional<FullFolder> fullTemp =
            simulated ? std::nullopt : std::make_optional<FullFolder>(UserTempFolder().chopped(1), false);
        QVERIFY(fullHome.isFull() && (!fullTemp || fullTemp->isFull()));
        const ProgramFoldersIn folders(home);

        answerEveryBox();
        m_disc->startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
        QVERIFY(LoadMainForm());
        auto sayWhy = [&] {
            for (const QString& text : messages())
                if (!text.contains(UserTempFolder())) // the temporary folder's own box
                    QVERIFY2(!text.contains(QStringLiteral("damaged"), Qt::CaseInsensitive) && !text.contains(QStringLiteral("Number:")) &&
                                 text.contains(home) && text.contains(QStringLiteral("No space left on device")),
                             qPrintable(text));
        };
        sayWhy();
        answerEveryBox();
        QVERIFY(!openTableFromMenu(DataPath + QStringLiteral("Sector00/TL0200A1.mdb")));
        QCOMPARE(messages().size(), 1);
        sayWhy();
        answerEveryBox();
        MainForm().menuEntry(QStringLiteral("mnuIDataAvail"))->trigger();
        test::settle();
        QVERIFY(!messages().isEmpty());
        sayWhy();
        QVERIFY(responder.failures().isEmpty());
    }

    void aFullTemporaryFolderGivesTheSystemsReason_data() { addFullDiskRows(); }
    void aFullTemporaryFolderGivesTheSystemsReason()
    {
        QFETCH(bool, simulated);
        if (simulated && !simulation())
            return test::passInRunPreloading(NELBO_FULLDISK_LIBRARY);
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
            return test::passInRunPreloading(NELBO_FULLDISK_LIBRARY);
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

    // A little room left is taken by what any process of the run writes, and a file removed
    // gives its room back, on the simulated disk as on a small tmpfs.
    void aLittleRoomIsSharedAndGivenBack_data() { addFullDiskRows(); }
    void aLittleRoomIsSharedAndGivenBack()
    {
        QFETCH(bool, simulated);
        if (simulated && !simulation())
            return test::passInRunPreloading(NELBO_FULLDISK_LIBRARY);
        const QString folder = m_place.file(QStringLiteral("little room"));
        const FullFolder full(folder, simulated ? FullFolder::Filling::Simulated : FullFolder::Filling::Tmpfs, 24 * 1024);
        QVERIFY(full.isFull());
        // 16 KB by a process the test starts.
        auto write16 = [&folder](const QString& name) {
            return test::runProgram(QStringLiteral("dd"), {QStringLiteral("if=/dev/zero"), QStringLiteral("of=") + folder + QLatin1Char('/') + name,
                                                          QStringLiteral("bs=4096"), QStringLiteral("count=4")});
        };
        const test::ProgramRun first = write16(QStringLiteral("first"));
        QVERIFY2(first.exitCode == 0, qPrintable(first.report()));
        const test::ProgramRun second = write16(QStringLiteral("second"));
        QVERIFY2(second.exitCode > 0 && second.errors.contains(std::strerror(ENOSPC)), qPrintable(second.report()));
        QVERIFY(QFile::remove(folder + QStringLiteral("/first")) && QFile::remove(folder + QStringLiteral("/second")));
        const test::ProgramRun third = write16(QStringLiteral("third"));
        QVERIFY2(third.exitCode == 0, qPrintable(third.report()));
    }
};

NELBO_TEST_MAIN(TestFullFolders)
#include "tst_fullfolders.moc"
