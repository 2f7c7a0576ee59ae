// A damaged or incomplete disc: a dictionary that cannot be read, or does not hold the tables,
// columns and kinds of value the program reads, is named in one message and the program goes
// on; a table either shows what it shows on the whole disc or says which file it lacks. A
// data file that cannot be read gives its real reason, with no disc prompt and no window left.

#include "../shell/discfixture.h"
#include "dictionarydamage.h"
#include "filebytes.h"
#include "jetfiledamage.h"
#include "testsupport.h"

#include "platform/grid/tdbgrid.h"
#include "platform/win/dialogresponder.h"
#include "platform/win/dialogs.h"
#include "refdata/datafile.h"
#include "refdata/damageddisc.h"
#include "refdata/datalocation.h"
#include "refdata/dictionaries.h"
#include "refdata/georecs.h"
#include "refdata/lookups.h"
#include "shell/childwindows.h"
#include "shell/documentwindow.h"
#include "shell/editions.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "shell/windowlist.h"
#include "tableview/frmgridview.h"
#include "tableview/preferencesdialog.h"
#include "trees/gridtree.h"

#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QScopeGuard>

using namespace nelbo;

namespace {

// Whole files made unreadable, files with some of their pages overwritten, and
// readable files without what the program reads.
enum class Damage { Empty, Random, Truncated, RowPagesOverwritten, TableMissing, ColumnMissing, ColumnRetyped };

// Each dictionary of the first edition with a table the program reads, a column it reads there,
// and a text column there that it reads as text.
struct DictionaryParts {
    const char* file;
    const char* table;
    const char* column;
    const char* textColumn;
};
const DictionaryParts dictionaries[] = {
    {"DD_CDAFFFILEFLD.mdb", "DD_CDAFFFILEFLD", "ColHead", "fldname"},
    {"DD_CDAFFFILE.mdb", "DD_CDAFFFILE", "longname", "program"},
    {"DD_FOOTNOTES.mdb", "DD_FOOTNOTES", "FootText", "FootID"},
    {"DD_GEOREF.mdb", "DD_GEOREF", "TITLE1", "GEO_ID"},
    {"HelpFile.mdb", "HELPFile", "MapId", "controlname"},
    {"DD_VALIDVAL.mdb", "DD_VALIDVAL", "lscname", "fldvalue"},
    {"DD_MATFUEL.mdb", "DD_MATFUEL", "LSCName", "MFCode"},
    {"DD_NAICS2002.mdb", "DD_NAICS2002", "long_ttl", "NAICS2002"},
    {"DD_NAICS2002BDG.mdb", "DD_NAICS2002BDG", "long_ttl", "NAICS02BDG"},
    {"DD_NAICS1997.mdb", "DD_NAICS1997", "long_ttl", "NAICS1997"},
    {"DD_NAICS1997BDG.mdb", "DD_NAICS1997BDG", "long_ttl", "NAICS97BDG"},
    {"DD_NAICS2003.mdb", "DD_NAICS2003", "long_ttl", "NAICS2003"},
    {"DD_VALSYN.mdb", "DD_VALSYN", "val_synonym", "code"},
    {"DD_PRODSERV.mdb", "DD_PRODSERV", "LSCNAME", "PSCODE"},
    {"QuickRpt.mdb", "GeoRpt", "GEOGRAPHY", "NAICSDesc"},
    {"DD_UNITS.mdb", "DD_UNITS", "UOMText", "UOMCode"},
    {"DD_SYMBOLS.mdb", "DD_SYMBOLS", "lscname", "symbol"},
    {"DD_SURVINSTSECT.mdb", "DD_SURVINSTSECT", "INSTNAME", "SECTOR"},
    {"DD_PUBSER.mdb", "DD_PUBSER", "LongTitl", "Series"},
    {"DD_FIELD.mdb", "DD_FIELD", "stubfile", "colhead"},
    {"DD_SURVINSTPAR.mdb", "DD_SURVINSTPAR", "SurvName", "Program"},
    {"DD_SURVINST.mdb", "DD_SURVINST", "INSTNAME", "PARINSTNAME"},
};

// Tables whose cells read every dictionary that a table window reads: geography, industries of
// both vintages with their bridges, coded values and flags, products, units, footnotes, materials.
const QStringList tables = {"Sector00/TL0200A1.mdb", "Sector00/TL0200C1.mdb", "Sector00/TL0200SL1.mdb",
                            "Sector31/TL0231I5.mdb", "Sector31/TL0231I8.mdb"};
constexpr int comparedRows = 40;

// Every third page of a SQLite file from its second, its first (the schema) kept, overwritten with noise.
bool overwriteSqlitePages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray header = file.read(18);
    int pageSize = (quint8(header.at(16)) << 8) | quint8(header.at(17));
    if (pageSize == 1)
        pageSize = 65536;
    QRandomGenerator generator(29);
    for (qint64 page = 2; page * pageSize <= file.size(); page += 3) {
        QByteArray noise(pageSize, Qt::Uninitialized);
        for (char& c : noise)
            c = char(generator.generate());
        if (!file.seek((page - 1) * pageSize) || file.write(noise) != pageSize)
            return false;
    }
    return true;
}

// Every third data page of the Jet file's table overwritten with noise; every third page of a
// SQLite file.
bool overwriteRowPages(const QString& path, const QString& table)
{
    if (test::fileBytes(path).startsWith("SQLite format 3"))
        return overwriteSqlitePages(path);
    const test::JetFileDamage file(path);
    const QList<qint64> pages = file.pages(test::JetFileDamage::DataPage, file.definitionPage(table));
    QList<test::Overwrite> overwrites;
    for (qsizetype i = 0; i < pages.size(); i += 3)
        overwrites.append({pages[i], 0, file.pageSize(), test::Fill::Noise});
    return !overwrites.isEmpty() && file.put(overwrites);
}

bool damage(const QString& path, Damage how, const DictionaryParts& parts)
{
    switch (how) {
    case Damage::RowPagesOverwritten:
        return overwriteRowPages(path, QLatin1String(parts.table));
    case Damage::TableMissing:
        return test::writeDamagedDictionary(path, test::DictionaryFault::TableMissing, QLatin1String(parts.table), {});
    case Damage::ColumnMissing:
        return test::writeDamagedDictionary(path, test::DictionaryFault::ColumnMissing, QLatin1String(parts.table),
                                            QLatin1String(parts.column));
    case Damage::ColumnRetyped:
        return test::writeDamagedDictionary(path, test::DictionaryFault::ColumnRetyped, QLatin1String(parts.table),
                                            QLatin1String(parts.textColumn));
    default:
        break;
    }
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
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

void damage(const QString& path, Damage how)
{
    QVERIFY(damage(path, how, dictionaries[0]));
}

// The file as it was, with its time, so that a cache of it serves again.
void restore(const QString& path, const QByteArray& bytes, const QDateTime& modified)
{
    QFile::remove(path);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(bytes);
        f.setFileTime(modified, QFileDevice::FileModificationTime);
    }
}

int gridWindows()
{
    int grids = 0;
    for (QWidget* window : LoadedWindows())
        grids += WindowTag(window).toUpper() == QLatin1String("GRID");
    return grids;
}

// What a table window shows: its title, its columns' captions and the cells of its first rows.
QStringList shownCells(frmGridView& window)
{
    const TDBGrid& grid = *window.TDBGGridView;
    QList<int> shown;
    QStringList captions;
    for (int i = 0; i < grid.Columns().Count(); ++i) {
        if (grid.Columns().Item(i).Visible()) {
            shown << i;
            captions << grid.Columns().Item(i).Caption();
        }
    }
    QStringList cells{window.windowTitle(), captions.join(QLatin1Char('|'))};
    const jet::RecordsetPtr& rows = window.state().rsData;
    for (qsizetype r = 0; r < std::min<qsizetype>(rows->RecordCount(), comparedRows); ++r) {
        const jet::Bookmark mark = rows->bookmarkAt(r);
        QStringList line;
        for (int i : shown)
            line << grid.Columns().Item(i).CellText(mark);
        cells << line.join(QLatin1Char('|'));
    }
    return cells;
}

// The first line where two shows differ, for the failure text.
QString firstDifference(const QStringList& a, const QStringList& b)
{
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            return a.value(i) + QStringLiteral("  <>  ") + b.value(i);
    return {};
}

} // namespace

class TestDamagedDisc : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();
    std::unique_ptr<test::DiscCopy> m_disc;
    QList<QStringList> m_whole; // what each table shows on the whole disc

    bool start()
    {
        m_disc->startAs(QStringLiteral("nelbo02"), QStringLiteral("MAX"));
        return LoadMainForm();
    }

    // Opens each table in a window and gives what it shows (none for a table that did not open),
    // and the messages that each shows on opening.
    QList<QStringList> openTables(QList<QStringList>* messages = nullptr)
    {
        QList<QStringList> shown;
        for (const QString& table : tables) {
            const qsizetype before = responder.shown().size();
            CurrentFile = DataPath + table;
            QPointer<frmGridView> window = OpenTableWindow();
            test::settle();
            shown << (window ? shownCells(*window) : QStringList());
            if (messages) {
                QStringList said;
                for (qsizetype i = before; i < responder.shown().size(); ++i)
                    said << responder.shown().at(i).prompt;
                *messages << said;
            }
            if (window)
                WindowFrame(window)->close();
            test::settle();
        }
        return shown;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Nelbo02"));
        InstallShellHooks();
        childWindows().loadPreferences = [] { LoadPreferences(); }; // as the program does
        m_disc = std::make_unique<test::DiscCopy>();
        if (!m_disc->ready())
            QSKIP("the sample disc has not been made beside the program");
        // What the whole disc shows, to hold each damaged disc against.
        QVERIFY(start());
        QCOMPARE(responder.shown().size(), 0);
        m_whole = openTables();
        for (qsizetype i = 0; i < tables.size(); ++i)
            QVERIFY2(m_whole[i].size() > 2, qPrintable(tables[i]));
        cleanup();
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
        QTest::addColumn<int>("dictionary");
        QTest::addColumn<int>("how");
        const std::pair<Damage, const char*> damages[] = {
            {Damage::Empty, "empty"},
            {Damage::Random, "random"},
            {Damage::Truncated, "truncated"},
            {Damage::TableMissing, "without its table"},
            {Damage::ColumnMissing, "without a column"},
            {Damage::ColumnRetyped, "with text as numbers"}};
        for (int d = 0; d < int(std::size(dictionaries)); ++d) {
            for (const auto& [how, name] : damages)
                QTest::addRow("%s %s", dictionaries[d].file, name) << d << int(how);
            // Some pages overwritten, the rest whole: a Jet file reads short unless its pages are
            // checked, and a SQLite file fails only where a query meets them (through links too).
            const test::JetFileDamage file(m_disc->dataRoot() + QStringLiteral("Auxil/") + QLatin1String(dictionaries[d].file));
            if (!file.isJet() ||
                !file.pages(test::JetFileDamage::DataPage, file.definitionPage(QLatin1String(dictionaries[d].table))).isEmpty())
                QTest::addRow("%s with every third page of rows overwritten", dictionaries[d].file)
                    << d << int(Damage::RowPagesOverwritten);
        }
    }
    void damagedDictionary()
    {
        QFETCH(int, dictionary);
        QFETCH(int, how);
        const QString file = QLatin1String(dictionaries[dictionary].file);
        const QString path = m_disc->dataRoot() + QStringLiteral("Auxil/") + file;
        const QByteArray original = test::fileBytes(path);
        const QDateTime modified = QFileInfo(path).lastModified();
        QVERIFY(!original.isEmpty());
        const auto put = qScopeGuard([&] { restore(path, original, modified); });
        QVERIFY(damage(path, Damage(how), dictionaries[dictionary]));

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

        // Each table shows what it shows on the whole disc, or says which file it lacks.
        responder.answerAnyWith([](const DialogRequest&) { return DialogReply{}; });
        QList<QStringList> messages;
        const QList<QStringList> shown = openTables(&messages);
        for (qsizetype i = 0; i < tables.size(); ++i) {
            const bool said = std::any_of(messages[i].cbegin(), messages[i].cend(),
                                          [&](const QString& message) { return message.contains(file); });
            if (shown[i].isEmpty())
                QVERIFY2(said, qPrintable(tables[i] + QStringLiteral(" did not open, saying: ") + messages[i].join(QLatin1Char('/'))));
            else if (shown[i] != m_whole[i])
                QVERIFY2(said, qPrintable(tables[i] + QStringLiteral(" shows without a word: ") +
                                          firstDifference(shown[i], m_whole[i])));
            else
                QVERIFY2(messages[i].isEmpty(), qPrintable(tables[i] + QStringLiteral(": ") + messages[i].join(QLatin1Char('/'))));
        }
        QCOMPARE(gridWindows(), 0);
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

    // A data file without what its catalogue entry lists is refused, naming what it lacks; one
    // with a code column held as a number opens as stored, saying why its codes show so.
    void dataFileNotAsCatalogued_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("said");
        QTest::newRow("table missing") << int(test::DictionaryFault::TableMissing) << QString() << "no table TL0200A1";
        QTest::newRow("GEOTYPE missing") << int(test::DictionaryFault::ColumnMissing) << "GEOTYPE" << "no column GEOTYPE";
        QTest::newRow("GEO_ID as numbers") << int(test::DictionaryFault::ColumnRetyped) << "GEO_ID" << "GEO_ID";
    }
    void dataFileNotAsCatalogued()
    {
        QFETCH(int, fault);
        QFETCH(QString, column);
        QFETCH(QString, said);
        QVERIFY(start());
        const QString path = m_disc->dataRoot() + QStringLiteral("Damaged/TL0200A1.mdb");
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        QVERIFY(QFile::copy(DataPath + QStringLiteral("Sector00/TL0200A1.mdb"), path));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(test::writeDamagedCopy(test::appDir() + QStringLiteral("/Data/Sector00/TL0200A1.mdb"), path,
                                       test::DictionaryFault(fault), QStringLiteral("TL0200A1"), column));
        CurrentFile = path;
        responder.answerAnyWith([](const DialogRequest&) { return DialogReply{}; });
        QPointer<frmGridView> window = OpenTableWindow();
        test::settle();
        QCOMPARE(responder.shown().size(), 1);
        const QString prompt = responder.shown().first().prompt;
        QVERIFY2(prompt.contains(QStringLiteral("TL0200A1.mdb")) && prompt.contains(said), qPrintable(prompt));
        const bool opens = test::DictionaryFault(fault) == test::DictionaryFault::ColumnRetyped;
        QCOMPARE(bool(window), opens);
        QCOMPARE(gridWindows(), opens ? 1 : 0);
        QVERIFY(responder.failures().isEmpty());
    }

    // A right-click on a cell or heading whose explanation lies in an unreadable dictionary
    // says so once, and shows no document window, blank or left over.
    void explainingWithoutItsDictionarySaysWhy_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("heading");
        QTest::addColumn<QString>("what");
        QTest::newRow("a heading's page") << "HelpFile.mdb" << "Sector00/TL0200A1.mdb" << "RCPTOT" << true
                                          << "The page \"Field: RCPTOT\"";
        QTest::newRow("a footnote") << "DD_FOOTNOTES.mdb" << "Sector31/TL0231I5.mdb" << "FOOTID" << false << "The footnote";
        QTest::newRow("a 1997 industry") << "DD_NAICS1997.mdb" << "Sector00/TL0200C1.mdb" << "NAICS1997" << false
                                         << "The industry's definition";
    }
    void explainingWithoutItsDictionarySaysWhy()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(bool, heading);
        QFETCH(QString, what);
        const QString path = m_disc->dataRoot() + QStringLiteral("Auxil/") + file;
        const QByteArray original = test::fileBytes(path);
        const QDateTime modified = QFileInfo(path).lastModified();
        const auto put = qScopeGuard([&] { restore(path, original, modified); });
        damage(path, Damage::Random);
        responder.answerButton(vbOK);
        QVERIFY(start());
        QCOMPARE(responder.shown().size(), 1);
        const QString why = DamagedFileText(file);
        QVERIFY2(why.contains(file), qPrintable(why));

        responder.answerAnyWith([](const DialogRequest&) { return DialogReply{}; });
        MainForm().resize(1700, 900);
        MainForm().show();
        CurrentFile = DataPath + table;
        QPointer<frmGridView> window = OpenTableWindow();
        QVERIFY(window);
        window->showNormal();
        window->resize(1600, 700);
        test::settle();
        const qsizetype opened = responder.shown().size();
        TDBGrid& grid = *window->TDBGGridView;
        int column = -1;
        for (int i = 0; i < grid.Columns().Count(); ++i)
            if (grid.Columns().Item(i).Visible() && (grid.Columns().Item(i).DataField().compare(field, Qt::CaseInsensitive) == 0 ||
                                                     grid.Columns().Item(i).Tag().compare(field, Qt::CaseInsensitive) == 0))
                column = i;
        QVERIFY2(column >= 0, qPrintable(field));
        grid.setLeftCol(column);
        test::settle();
        int x = 0;
        while (x < grid.width() && grid.ColContaining(x) != column)
            ++x;
        int y = grid.RowTop(0) - 4;
        for (int r = 0; !heading && r < grid.VisibleRows(); ++r)
            if (!grid.Columns().Item(column).CellText(grid.RowBookmark(r)).isEmpty()) {
                y = grid.RowTop(r) + 4;
                break;
            }
        QVERIFY2(y > grid.RowTop(0) || heading, qPrintable(QStringLiteral("%1 rows").arg(grid.VisibleRows())));
        const QPoint point(x + 4, y);
        QWidget* under = grid.childAt(point);
        QVERIFY(under);
        QTest::mouseClick(under, Qt::RightButton, {}, under->mapFrom(&grid, point));
        test::settle();
        QCOMPARE(responder.shown().size(), opened + 1);
        QCOMPARE(responder.shown().last().prompt, what + QStringLiteral(" cannot be shown.\r\n\r\n") + why);
        QCOMPARE(responder.shown().last().title, QStringLiteral("Damaged disc"));
        QVERIFY(!Footnote().form() || !Footnote().form()->isVisible());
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
