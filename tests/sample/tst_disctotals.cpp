// The sample disc's tables add up: in every data file, each row above others (an industry above
// its industries, a product line above its finer lines, the nation and each census region above
// their states, Puerto Rico above its commercial regions, a total code above the other codes) holds their sum, checked by SQLite itself on the SQLite disc; and
// the disc under test, read through the data layer, holds the same figures.

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "testsupport.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <sqlite3.h>

using namespace nelbo;

namespace {

using Rows = QList<QVariantList>;

// Items that add up from children to parent. Each data file is checked only on the ones among its
// columns.
const QStringList additiveItems = {"ESTAB",   "EMP",     "PAYANT",   "PAYQTR1", "RCPTOT", "FIRMS",   "FIRMSE",
                                   "RCPTOTE", "COMPLRG", "PRODVAL",  "PRODQSHP", "COSTMAT", "QTYMAT", "VALCON",
                                   "ESTAB97", "RCPTOT97", "VEHICLES", "VMT",     "VALUE",  "TONS",    "TONMILES"};
// Columns that must agree between a parent row and its child rows, apart from the one column a
// kind of total runs along.
const QStringList dimensions = {"GEO_ID", "NAICS2002", "PSCODE", "MATFUEL", "OPTAX", "RACE_GROUP", "EMPSZFI",
                                "CONKB",  "CONTYPE",   "AREA",   "MODE",    "COMM",  "HAZCLASS",   "DEST"};

// Opens the file read-only. The error from any failed prepare is kept and never cleared, so a
// check of error() after several queries reports a failure in any of them.
class Sqlite {
public:
    explicit Sqlite(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Sqlite() { sqlite3_close_v2(m_db); }

    // Returns every row of the statement. On a failed prepare it returns no rows and records the
    // message together with the SQL. Stepping stops at the first result that is not a row.
    Rows query(const QString& sql)
    {
        Rows rows;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(" in ") + sql;
            return rows;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            QVariantList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_NULL: row << QVariant(); break;
                case SQLITE_INTEGER:
                // Integers are read as doubles too, so every figure compares the same way in
                // near().
                case SQLITE_FLOAT: row << sqlite3_column_double(st, i); break;
                default: row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
                }
            }
            rows << row;
        }
        sqlite3_finalize(st);
        return rows;
    }
    const QString& error() const { return m_error; }

private:
    sqlite3* m_db = nullptr;
    QString m_error;
};

QString auxil(const QString& stem)
{
    // The dictionaries come from the SQLite disc's Auxil folder, whichever disc is under test.
    return test::appDir() + QStringLiteral("/Auxil/") + stem + QStringLiteral(".mdb");
}

// One row for each data file of the SQLite disc, named relative to its Data folder.
void addDataFileRows()
{
    QTest::addColumn<QString>("file");
    QStringList files;
    // Walks every subfolder of Data for .mdb files.
    QDirIterator it(test::appDir() + QStringLiteral("/Data"), {QStringLiteral("*.mdb")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(test::appDir().size() + 6);
    // Sorting keeps the row order the same between runs, whatever order the directory listing
    // gives.
    files.sort();
    for (const QString& file : std::as_const(files))
        QTest::newRow(qPrintable(file)) << file;
}

// The states of each census region.
const QMap<QString, QStringList>& censusRegions()
{
    // Keys are the region numbers that follow "02000US" in a region's GEO_ID. Values are the
    // two-digit ST codes of the states within it.
    static const QMap<QString, QStringList> regions = {
        {QStringLiteral("1"), QString("09 23 25 33 34 36 42 44 50").split(QLatin1Char(' '))},
        {QStringLiteral("2"), QString("17 18 19 20 26 27 29 31 38 39 46 55").split(QLatin1Char(' '))},
        {QStringLiteral("3"), QString("01 05 10 11 12 13 21 22 24 28 37 40 45 47 48 51 54").split(QLatin1Char(' '))},
        {QStringLiteral("4"), QString("02 04 06 08 15 16 30 32 35 41 49 53 56").split(QLatin1Char(' '))},
    };
    return regions;
}

bool near(double a, double b)
{
    // Allows 0.05 plus one part in 100,000 of b. For b = 1,000,000 a difference of up to 10.05
    // passes; for b = 0 only 0.05 does.
    return std::abs(a - b) <= 0.05 + 1e-5 * std::abs(b);
}

QString withheld(const QString& flag)
{
    // True when the flag holds anything other than null, blank or one of p, q, r and s once
    // trimmed. A flag of "D" counts as withheld; " p " does not.
    return QStringLiteral("(%1 is not null and trim(%1) not in ('', 'p', 'q', 'r', 's'))").arg(flag);
}

} // namespace

class TestDiscTotals : public QObject {
    Q_OBJECT
    QSet<QString> m_checked; // the kinds of total seen on the disc

private slots:
    void initTestCase();
    void parentsAreTheSumOfTheirChildren_data();
    void parentsAreTheSumOfTheirChildren();
    void everyKindOfTotalChecked();
    void discHoldsTheSameGrandTotals_data();
    void discHoldsTheSameGrandTotals();
};

void TestDiscTotals::initTestCase()
{
    // Fails the whole run, rather than skipping, when there is no sample disc.
    QVERIFY2(!test::sampleDisc().isEmpty(), "the build has not made the sample disc");
}

// The sums are read from the SQLite disc whichever disc is under test.
void TestDiscTotals::parentsAreTheSumOfTheirChildren_data()
{
    addDataFileRows();
}

void TestDiscTotals::parentsAreTheSumOfTheirChildren()
{
    QFETCH(QString, file);
    Sqlite db(test::appDir() + QStringLiteral("/Data/") + file);
    // Each data file's table bears the file's name, for example TL0200A1 in TL0200A1.mdb.
    const QString table = QFileInfo(file).completeBaseName();
    QStringList columns;
    // Field 1 of table_info is the column name. It is upper-cased so later contains() checks can
    // use upper-case names.
    for (const QVariantList& row : db.query(QStringLiteral("pragma table_info([%1])").arg(table)))
        columns << row.at(1).toString().toUpper();

    // Which code stands above which: NAICS parents ("00" above the sectors), product parents
    // (the total product line above the broad lines), and the total codes of coded columns.
    db.query(QStringLiteral("attach '%1' as naics").arg(auxil(QStringLiteral("DD_NAICS2002"))));
    // Both dictionaries are attached under the schema names naics and prodserv that the inserts
    // below read from.
    db.query(QStringLiteral("attach '%1' as prodserv").arg(auxil(QStringLiteral("DD_PRODSERV"))));
    // A copy with the indexes that the checks below need.
    db.query(QStringLiteral("create temp table t as select rowid as rid, * from main.[%1]").arg(table));
    // Each up row says that, along column kind, the code child sits directly below the code
    // parent.
    db.query(QStringLiteral("create temp table up (kind, child, parent)"));
    // A NAICS code with no parent is placed under "00". Only "00" itself is left out.
    db.query(QStringLiteral("insert into up select 'NAICS2002', NAICS2002, case when parent is null or parent = '' then '00' else parent end "
                            "from naics.DD_NAICS2002 where NAICS2002 <> '00'"));
    db.query(QStringLiteral("insert into up select 'PSCODE', PSCODE, parent from prodserv.DD_PRODSERV where parent <> ''"));
    // Places every parentless code that does not start with seven zeros under each code that does.
    db.query(QStringLiteral("insert into up select 'PSCODE', p.PSCODE, t.PSCODE from prodserv.DD_PRODSERV p, prodserv.DD_PRODSERV t "
                            "where (p.parent is null or p.parent = '') and p.PSCODE not like '0000000%' and t.PSCODE like '0000000%'"));
    // For EMPSZFI and MODE, '001' and 1 are the totals: every other value found in the file is a
    // child of them.
    if (columns.contains(QStringLiteral("EMPSZFI")))
        db.query(QStringLiteral("insert into up select distinct 'EMPSZFI', EMPSZFI, '001' from [%1] where EMPSZFI <> '001'").arg(table));
    if (columns.contains(QStringLiteral("MODE")))
        db.query(QStringLiteral("insert into up select distinct 'MODE', MODE, 1 from [%1] where MODE <> 1").arg(table));
    // Matches the kind and parent lookup in each relation's join on up.
    db.query(QStringLiteral("create index temp.upward on up (kind, parent)"));
    // Covers every statement since the file was opened, because the error is kept once set.
    QVERIFY2(db.error().isEmpty(), qPrintable(db.error()));

    // name labels the kind in m_checked and in messages. column is where parent and child differ.
    // relation is the join text that links a parent row p to its child rows c.
    struct Kind {
        QString name, column, relation;
    };
    QList<Kind> kinds;
    // For NAICS2002 the relation reads "join up u on u.kind = 'NAICS2002' and u.parent =
    // p.NAICS2002 join t c on c.NAICS2002 = u.child".
    for (const QString& column : {QStringLiteral("NAICS2002"), QStringLiteral("PSCODE"), QStringLiteral("EMPSZFI"), QStringLiteral("MODE")})
        if (columns.contains(column))
            kinds.append({column, column,
                          QStringLiteral("join up u on u.kind = '%1' and u.parent = p.%1 join t c on c.%1 = u.child").arg(column)});
    // Areas add up the areas that make them up where the file holds them all (no ZIP-code file
    // holds every state).
    const bool allStates = columns.contains(QStringLiteral("GEOTYPE")) && columns.contains(QStringLiteral("ST"))
        && db.query(QStringLiteral("select count(*) from [%1] where GEOTYPE = '14'").arg(table)).value(0).value(0).toInt() == 0;
    // The relation text keeps the parent and child conditions in its last "on" clause, so the
    // agreeing dimensions can be appended with "and".
    if (allStates) {
        kinds.append({QStringLiteral("nation"), QStringLiteral("GEO_ID"), QStringLiteral("join t c on p.GEOTYPE = '01' and c.GEOTYPE = '02'")});
        db.query(QStringLiteral("create temp table region (st, region)"));
        for (auto it = censusRegions().cbegin(); it != censusRegions().cend(); ++it)
            for (const QString& st : it.value())
                db.query(QStringLiteral("insert into region values ('%1', '%2')").arg(st, it.key()));
        // For example, the parent with GEO_ID "02000US2" and GEOTYPE '12' is matched to the state
        // rows whose ST is 17, 18, 19 and so on.
        kinds.append({QStringLiteral("region"), QStringLiteral("GEO_ID"),
                      QStringLiteral("join region r on p.GEOTYPE = '12' and p.GEO_ID = '02000US' || r.region join t c on c.GEOTYPE = '02' and c.ST = r.st")});
        // The state row with ST '72' is the parent; every GEOTYPE '13' row is its child.
        kinds.append({QStringLiteral("commercial regions"), QStringLiteral("GEO_ID"),
                      QStringLiteral("join t c on p.GEOTYPE = '02' and p.ST = '72' and c.GEOTYPE = '13'")});
    }
    QStringList indexed;
    for (const QString& column : {QStringLiteral("NAICS2002"), QStringLiteral("PSCODE"), QStringLiteral("EMPSZFI"), QStringLiteral("MODE"),
                                  QStringLiteral("GEOTYPE"), QStringLiteral("GEO_ID")})
        if (columns.contains(column))
            indexed << column;
    for (const QString& column : std::as_const(indexed))
        db.query(QStringLiteral("create index temp.by%1 on t (%2)").arg(column, QStringList(indexed).mid(indexed.indexOf(column)).join(QLatin1Char(','))));
    QVERIFY2(db.error().isEmpty(), qPrintable(db.error()));

    for (const Kind& kind : std::as_const(kinds)) {
        QStringList same;
        for (const QString& dimension : dimensions) {
            if (dimension == kind.column || !columns.contains(dimension))
                continue;
            // A row for all establishments counts its children's rows of either tax status.
            same << (dimension == QLatin1String("OPTAX") ? QStringLiteral("(c.OPTAX = p.OPTAX or p.OPTAX = '00')")
                                                         : QStringLiteral("c.%1 is p.%1").arg(dimension));
        }
        for (const QString& item : additiveItems) {
            if (!columns.contains(item))
                continue;
            // Uses the item's _F column as its flag where the file has one.
            const QString flag = columns.contains(item + QStringLiteral("_F")) ? item + QStringLiteral("_F") : QStringLiteral("null");
            // Labels the parent in messages by GEO_ID, or by its rowid when the file has no
            // GEO_ID.
            const QString area = columns.contains(QStringLiteral("GEO_ID")) ? QStringLiteral("p.GEO_ID") : QStringLiteral("p.rid");
            // Result columns are the label, the parent's code, its value, the children's sum, the
            // count of withheld children and whether the parent is withheld. The inner joins and
            // group by give one row per parent that has at least one child.
            const QString sql = QStringLiteral("select %1, p.%2, p.%3, sum(c.%3), sum(%4), %5 from t p %6 %7 group by p.rid")
                                    .arg(area, kind.column, item, withheld(QStringLiteral("c.") + flag), withheld(QStringLiteral("p.") + flag),
                                         kind.relation, same.isEmpty() ? QString() : QStringLiteral(" and ") + same.join(QStringLiteral(" and ")));
            const Rows parents = db.query(sql);
            QVERIFY2(db.error().isEmpty(), qPrintable(db.error()));
            for (const QVariantList& parent : parents) {
                if (parent.at(5).toDouble() != 0)
                    continue; // a withheld total shows no figure
                const double value = parent.at(2).toDouble(), sum = parent.at(3).toDouble();
                const QString where = QStringLiteral("%1 %2 %3 %4: %5, its %6 children %7")
                                          .arg(table, parent.at(0).toString(), parent.at(1).toString(), item)
                                          .arg(value, 0, 'f', 2)
                                          .arg(kind.name)
                                          .arg(sum, 0, 'f', 2);
                // A withheld child still counts in its total, unseen.
                if (parent.at(4).toDouble() == 0)
                    QVERIFY2(near(value, sum), qPrintable(where));
                else
                    QVERIFY2(value + 0.05 >= sum, qPrintable(where));
            }
            // A kind counts as seen only when some parent actually had children for this item.
            if (!parents.isEmpty())
                m_checked.insert(kind.name);
        }
    }
}

void TestDiscTotals::everyKindOfTotalChecked()
{
    // Every one of these seven labels must have been recorded from at least one data file.
    for (const QString& kind : {QStringLiteral("NAICS2002"), QStringLiteral("PSCODE"), QStringLiteral("EMPSZFI"), QStringLiteral("MODE"),
                                QStringLiteral("nation"), QStringLiteral("region"), QStringLiteral("commercial regions")})
        QVERIFY2(m_checked.contains(kind), qPrintable(kind));
}

void TestDiscTotals::discHoldsTheSameGrandTotals_data()
{
    addDataFileRows();
}

// Each data item's grand total, read through the data layer from the disc under test (the Jet
// disc in its run), is SQLite's own sum on the SQLite disc.
void TestDiscTotals::discHoldsTheSameGrandTotals()
{
    QFETCH(QString, file);
    const QString table = QFileInfo(file).completeBaseName();
    // The expected figures come from the SQLite copy of the same relative file, while the Jet
    // connection reads the disc under test.
    Sqlite sqlite(test::appDir() + QStringLiteral("/Data/") + file);
    auto connection = jet::Connection::create();
    connection->Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(test::sampleDisc() + QStringLiteral("/Data/") + file),
                     jet::adModeRead);
    QStringList columns;
    // Columns are read from the SQLite copy, so both discs are asked about the same items.
    for (const QVariantList& row : sqlite.query(QStringLiteral("pragma table_info([%1])").arg(table)))
        columns << row.at(1).toString().toUpper();
    for (const QString& item : additiveItems) {
        if (!columns.contains(item))
            continue;
        // The one SQL text is sent unchanged to both engines.
        const QString sql = QStringLiteral("select sum(%1) from [%2]").arg(item, table);
        auto rs = jet::Recordset::create();
        rs->Open(sql, connection, jet::adOpenStatic, jet::adLockReadOnly);
        const double expected = sqlite.query(sql).value(0).value(0).toDouble();
        QVERIFY2(near(rs->value(0).toDouble(), expected), qPrintable(table + QLatin1Char(' ') + item));
    }
}

NELBO_TEST_MAIN(TestDiscTotals)
#include "tst_disctotals.moc"
