// A damaged or incomplete disc: a dictionary that cannot be read is named in one message and
// the program goes on (a table that needs it says so rather than showing codes for titles); a
// data file that cannot be read gives its real reason, with no disc prompt and no window left.

#include "../shell/discfixture.h"
#include "filebytes.h"
#include "testsupport.h"

#include "platform/win/dialogresponder.h"
#include "platform/win/dialogs.h"
#include "refdata/datafile.h"
#include "refdata/datalocation.h"
#include "refdata/dictionaries.h"
#include "refdata/georecs.h"
#include "refdata/lookups.h"
#include "shell/editions.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "shell/windowlist.h"
#include "tableview/frmgridview.h"
#include "trees/gridtree.h"

#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QScopeGuard>

using namespace nelbo;

namespace {

enum class Damage { Empty, Random, Truncated };

void damage(const QString& path, Damage how)
{
    QByteArray bytes = test::fileBytes(path);
    if (how == Damage::Empty) {
        bytes.clear();
    } else if (how == Damage::Random) {
        QRandomGenerator generator(13);
        for (char& c : bytes)
            c = char(generator.generate());
    } else {
        bytes.truncate(bytes.size() / 2);
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void restore(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

int gridWindows()
{
    int grids = 0;
    for (QWidget* window : LoadedWindows())
        grids += WindowTag(window).toUpper() == QLatin1String("GRID");
    return grids;
}

// The dictionaries whose loss would put codes where a table shows titles.
const QStringList tableDictionaries = {"DD_CDAFFFILE.mdb", "DD_CDAFFFILEFLD.mdb", "DD_FIELD.mdb", "DD_VALIDVAL.mdb",
                                       "DD_SYMBOLS.mdb", "DD_GEOREF.mdb", "DD_NAICS2002.mdb"};

} // namespace

class TestDamagedDisc : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();
    std::unique_ptr<test::DiscCopy> m_disc;

    QString dataFile() const { return DataPath + QStringLiteral("Sector00/TL0200A1.mdb"); }

    bool start()
    {
        m_disc->startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
        return LoadMainForm();
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Nelbo02"));
        InstallShellHooks();
        m_disc = std::make_unique<test::DiscCopy>();
        if (!m_disc->ready())
            QSKIP("the sample disc has not been made beside the program");
    }

    void cleanup()
    {
        for (QWidget* window : LoadedWindows())
            if (window != (MainFormLoaded() ? &MainForm() : nullptr))
                WindowFrame(window)->close();
        test::settle();
        CloseDictionaries();
        if (MainFormLoaded())
            delete &MainForm();
        responder.clear();
    }

    void damagedDictionary_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("how");
        const QStringList files = {"DD_CDAFFFILEFLD.mdb", "DD_CDAFFFILE.mdb", "DD_FOOTNOTES.mdb", "DD_GEOREF.mdb",
                                   "HelpFile.mdb",        "DD_VALIDVAL.mdb",  "DD_MATFUEL.mdb",   "DD_NAICS2002.mdb",
                                   "DD_NAICS2002BDG.mdb", "DD_NAICS1997.mdb", "DD_NAICS1997BDG.mdb", "DD_NAICS2003.mdb",
                                   "DD_VALSYN.mdb",       "DD_PRODSERV.mdb",  "QuickRpt.mdb",     "DD_UNITS.mdb",
                                   "DD_SYMBOLS.mdb",      "DD_SURVINSTSECT.mdb", "DD_PUBSER.mdb", "DD_FIELD.mdb",
                                   "DD_SURVINSTPAR.mdb",  "DD_SURVINST.mdb"};
        for (const QString& file : files) {
            QTest::addRow("%s empty", qPrintable(file)) << file << int(Damage::Empty);
            QTest::addRow("%s random", qPrintable(file)) << file << int(Damage::Random);
            QTest::addRow("%s truncated", qPrintable(file)) << file << int(Damage::Truncated);
        }
    }
    void damagedDictionary()
    {
        QFETCH(QString, file);
        QFETCH(int, how);
        const QString path = m_disc->dataRoot() + QStringLiteral("Auxil/") + file;
        const QByteArray original = test::fileBytes(path);
        QVERIFY(!original.isEmpty());
        const auto put = qScopeGuard([&] { restore(path, original); });
        damage(path, Damage(how));

        responder.answerButton(vbOK);
        QVERIFY(start());
        // One message, naming the file.
        QCOMPARE(responder.shown().size(), 1);
        QVERIFY2(responder.shown().first().title == QStringLiteral("Damaged disc"), qPrintable(responder.shown().first().prompt));
        QVERIFY2(responder.shown().first().prompt.contains(file), qPrintable(responder.shown().first().prompt));
        // The rest of start-up ran.
        QCOMPARE(EditionName, QStringLiteral("Nelbo02"));
        QVERIFY(FieldHeadHash.Count() > 0 || file == QLatin1String("DD_FIELD.mdb") ||
                file == QLatin1String("DD_CDAFFFILEFLD.mdb"));
        QVERIFY(QFileInfo::exists(TempPath + QStringLiteral("wyf_seal.png")));

        // A table either shows titles, or says which file it lacks and opens no window.
        CurrentFile = dataFile();
        const bool needed = tableDictionaries.contains(file);
        if (needed)
            responder.answerButton(vbOK);
        QPointer<frmGridView> window = OpenTableWindow();
        test::settle();
        if (needed) {
            QVERIFY(!window);
            QCOMPARE(gridWindows(), 0);
            QCOMPARE(responder.shown().size(), 2);
            QVERIFY(responder.shown().last().prompt.contains(file));
        } else {
            QVERIFY(window);
            QCOMPARE(GridGeoTitle(QStringLiteral("01000US"), true), QStringLiteral("United States"));
            QVERIFY(Naics2002Hash.Count() > 0);
        }
        QVERIFY(responder.failures().isEmpty());
    }

    void damagedDataFile_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("empty") << int(Damage::Empty);
        QTest::newRow("random") << int(Damage::Random);
        QTest::newRow("truncated") << int(Damage::Truncated);
    }
    void damagedDataFile()
    {
        QFETCH(int, how);
        QVERIFY(start());
        // The disc copy shares the build's data folder, which stays whole: the damaged file is a
        // copy of one of its files.
        const QString path = m_disc->dataRoot() + QStringLiteral("Damaged/TL0200C1.mdb");
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        QVERIFY(QFile::copy(DataPath + QStringLiteral("Sector00/TL0200C1.mdb"), path));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        damage(path, Damage(how));
        CurrentFile = path;
        responder.answerButton(vbOK);
        QPointer<frmGridView> window = OpenTableWindow();
        test::settle();
        QVERIFY(!window);
        QCOMPARE(gridWindows(), 0);
        QCOMPARE(responder.shown().size(), 1);
        const QString prompt = responder.shown().first().prompt;
        QVERIFY2(prompt.contains(QStringLiteral("TL0200C1.mdb")), qPrintable(prompt));
        QVERIFY2(!prompt.contains(QStringLiteral("insert CD")), qPrintable(prompt));
        QVERIFY(responder.failures().isEmpty());
    }

    void aPathOutsideTheDataFolderIsNotOnThisDisc()
    {
        QVERIFY(start());
        for (const QString& path : {DataPath + QStringLiteral("../Auxil/DD_FIELD.mdb"),
                                    DataPath + QStringLiteral("Sector00/../../Auxil/DD_FIELD.mdb")}) {
            CurrentFile = path;
            responder.answerButton(vbOK);
            QPointer<frmGridView> window = OpenTableWindow();
            QVERIFY(!window);
            QVERIFY(responder.shown().last().prompt.endsWith(QStringLiteral(" is not on this disc.")));
        }
        QCOMPARE(gridWindows(), 0);
        QCOMPARE(responder.shown().size(), 2);
    }
};

NELBO_TEST_MAIN(TestDamagedDisc)
#include "tst_damageddisc.moc"
