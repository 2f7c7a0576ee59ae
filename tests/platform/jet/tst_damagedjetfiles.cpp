// Jet files damaged on the disk, their times put back: a page of rows, of usage maps, of long
// values or of the catalogue overwritten, whole or in part anywhere in the page, or the file cut
// short. The open says the file is damaged, serves none of its rows and keeps no cache of it;
// once the file is whole again, every row is served.

#include "cachefixture.h"
#include "jetfiledamage.h"

#include "platform/jet/catalog.h"
#include "platform/jet/jetwriter.h"
#include "platform/win/errnums.h"

#include <QScopeGuard>
#include <functional>

using namespace nelbo;
using namespace nelbo::jet;
using namespace nelbo::test;

namespace {

// Every table of the Jet file as the layer reads it: its name, then its rows, a line each.
QStringList everyRow(const QString& jetFile)
{
    auto conn = Connection::create();
    conn->Open(jetFile, adModeRead);
    QStringList lines;
    for (const QString& table : TableNames(conn)) {
        lines << table;
        auto rs = Recordset::create();
        rs->Open(QStringLiteral("select * from [%1]").arg(table), conn);
        for (; !rs->EOF(); rs->MoveNext()) {
            QStringList fields;
            for (int i = 0; i < rs->fieldCount(); ++i)
                fields << rs->text(i);
            lines << fields.join(QLatin1Char('|'));
        }
    }
    return lines;
}

// A Jet file with many pages of rows, short memos kept in their rows and long ones that run over
// pages of long values, and a table of many pages (Wide) written before the last page of Rows,
// so that Rows' pages lie too far apart for its usage map to hold their bits itself: it points
// at usage map pages.
void writeFile(const QString& path)
{
    JetWriter writer(path);
    const int rows = writer.addTable(QStringLiteral("Rows"), {{QStringLiteral("Id"), adInteger},
                                                             {QStringLiteral("Code"), adVarWChar, 20},
                                                             {QStringLiteral("Amount"), adDouble},
                                                             {QStringLiteral("Note"), adLongVarWChar}});
    for (int i = 0; i < 3000; ++i)
        writer.addRow(rows, {i, QStringLiteral("C%1").arg(i * 7919 % 100000), i * 0.25,
                             i % 10 == 0 ? QVariant(QStringLiteral("note %1 ").arg(i).repeated(20)) : QVariant()});
    const int notes = writer.addTable(QStringLiteral("Notes"), {{QStringLiteral("Id"), adInteger},
                                                               {QStringLiteral("Text"), adLongVarWChar}});
    for (int i = 0; i < 12; ++i)
        writer.addRow(notes, {i, QStringLiteral("Ωmega line %1 of a long note\n").arg(i).repeated(600)});
    // Text beyond Latin-1 is kept two bytes a character: two rows to a page.
    const int wide = writer.addTable(QStringLiteral("Wide"), {{QStringLiteral("Id"), adInteger},
                                                             {QStringLiteral("A"), adVarWChar, 255},
                                                             {QStringLiteral("B"), adVarWChar, 255},
                                                             {QStringLiteral("C"), adVarWChar, 255}});
    const QString text = QStringLiteral("Ω").repeated(250);
    for (int i = 0; i < 1300; ++i)
        writer.addRow(wide, {i, text, text, QString::number(i)});
    writer.commit();
}

// A way of damaging a file.
struct Damage {
    QString name;
    QString file;
    std::function<bool(const JetFileDamage&)> put;
};

// Where a Jet 4 table definition without indexes lists its columns.
constexpr int kDefinitionHeader = 63;

// The page in the middle of the list; 0 for none.
qint64 middle(const QList<qint64>& pages)
{
    return pages.isEmpty() ? 0 : pages[pages.size() / 2];
}

} // namespace

class tst_damagedjetfiles : public QObject {
    Q_OBJECT

    TempFolder m_folder;
    QString m_made;
    QList<Damage> m_damages;

    void add(const QString& name, const QString& file, const QList<Overwrite>& overwrites)
    {
        m_damages.append({name, file, [overwrites](const JetFileDamage& d) { return d.put(overwrites); }});
    }

    // Damage to the file's pages of rows, of its catalogue, and to its end, the page of rows taken
    // from the middle of the table's.
    void addRowDamages(const QString& file, const QString& table, const QString& prefix)
    {
        const JetFileDamage damage(file);
        QVERIFY(damage.taken());
        const int size = damage.pageSize();
        const qint64 rows = middle(damage.pages(JetFileDamage::DataPage, damage.definitionPage(table)));
        const qint64 catalogue = middle(damage.pages(JetFileDamage::DataPage, damage.definitionPage(QStringLiteral("MSysObjects"))));
        QVERIFY(rows > 0 && catalogue > 0);
        const QList<int> starts = damage.rowStarts(rows);
        QVERIFY(!starts.isEmpty());
        const int rowsStart = starts.last();
        add(prefix + QStringLiteral("a page of rows overwritten with noise"), file, {{rows, 0, size, Fill::Noise}});
        add(prefix + QStringLiteral("a page of rows zeroed"), file, {{rows, 0, size, Fill::Zeros}});
        add(prefix + QStringLiteral("a page of rows: its header"), file, {{rows, 0, 64, Fill::Ones}});
        add(prefix + QStringLiteral("a page of rows: the places of its rows"), file, {{rows, 8, 64, Fill::Ones}});
        add(prefix + QStringLiteral("a page of rows: a sector from its first row on"), file,
            {{rows, rowsStart, qMin(512, size - rowsStart), Fill::Noise}});
        add(prefix + QStringLiteral("a page of rows: where two of its rows meet, zeroed"), file,
            {{rows, starts[starts.size() / 2] - 32, 64, Fill::Zeros}});
        add(prefix + QStringLiteral("a page of rows: its last bytes"), file, {{rows, -64, 64, Fill::Noise}});
        add(prefix + QStringLiteral("a page of the catalogue zeroed"), file, {{catalogue, 0, size, Fill::Zeros}});
        add(prefix + QStringLiteral("the catalogue's definition: columns zeroed"), file,
            {{damage.definitionPage(QStringLiteral("MSysObjects")), 119, 64, Fill::Zeros}});
        add(prefix + QStringLiteral("the table's definition: columns zeroed"), file,
            {{damage.definitionPage(table), kDefinitionHeader, 64, Fill::Zeros}});
        m_damages.append({prefix + QStringLiteral("cut short at a page"), file,
                          [](const JetFileDamage& d) { return d.cut(d.pageCount() * 3 / 4 * d.pageSize()); }});
    }

    // Damage to a page of the file's long values, from the middle of them.
    void addLongValueDamages(const QString& file, const QString& prefix)
    {
        const JetFileDamage damage(file);
        QVERIFY(damage.taken());
        const qint64 page = middle(damage.pages(JetFileDamage::DataPage, JetFileDamage::LongValues));
        QVERIFY(page > 0);
        add(prefix + QStringLiteral("a page of long values overwritten with noise"), file, {{page, 0, damage.pageSize(), Fill::Noise}});
        add(prefix + QStringLiteral("a page of long values: its header"), file, {{page, 0, 64, Fill::Ones}});
    }

    // Damage to the usage maps: the page that holds the maps of the file's tables, and a usage
    // map page of the table whose pages lie too far apart for its map to hold their bits.
    void addUsageMapDamages(const QString& file)
    {
        const JetFileDamage damage(file);
        const qint64 holder = damage.usageMapHolder(QStringLiteral("Rows"));
        const QList<qint64> mapPages = damage.pages(JetFileDamage::UsageMapPage);
        QVERIFY(holder > 0);
        QVERIFY2(!mapPages.isEmpty(), "a table of the file should have its pages listed on usage map pages");
        const int size = damage.pageSize();
        add(QStringLiteral("the page of usage maps zeroed"), file, {{holder, 0, size, Fill::Zeros}});
        add(QStringLiteral("the page of usage maps: the places of its rows"), file, {{holder, 8, 64, Fill::Ones}});
        add(QStringLiteral("the page of usage maps: its last bytes"), file, {{holder, -64, 64, Fill::Noise}});
        add(QStringLiteral("a usage map page overwritten with noise"), file, {{mapPages.first(), 0, size, Fill::Noise}});
        add(QStringLiteral("a usage map page: bits of its pages cleared"), file, {{mapPages.first(), 4, 512, Fill::Zeros}});
        add(QStringLiteral("a usage map page: bits of other pages set"), file, {{mapPages.first(), -512, 64, Fill::Ones}});
    }

private slots:
    void initTestCase()
    {
        const QString made = m_folder.file(QStringLiteral("Made.mdb"));
        writeFile(made);
        addRowDamages(made, QStringLiteral("Rows"), {});
        addLongValueDamages(made, {});
        addUsageMapDamages(made);
        m_damages.append({QStringLiteral("cut short inside a page"), made,
                          [](const JetFileDamage& d) { return d.cut(d.pageCount() * 3 / 4 * d.pageSize() + 100); }});

        // Files that Access wrote: one whose table holds rows deleted and rows moved to other
        // pages, one with a value over many pages of long values.
        const QString root = sharedTestdata();
        if (root.isEmpty())
            return;
        for (const char* name : {"overflowTestV2000.mdb", "test2V2000.mdb"}) {
            const QString copy = m_folder.file(QLatin1String(name));
            QVERIFY(QFile::copy(root + QStringLiteral("/jet4/") + QLatin1String(name), copy));
            QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));
        }
        addRowDamages(m_folder.file(QStringLiteral("overflowTestV2000.mdb")), QStringLiteral("Table1"),
                      QStringLiteral("a file Access wrote: "));
        addLongValueDamages(m_folder.file(QStringLiteral("test2V2000.mdb")), QStringLiteral("a file Access wrote: "));
    }

    void init() { resetCache(); }

    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < m_damages.size(); ++i)
            QTest::newRow(qPrintable(m_damages[i].name)) << i;
    }
    void damagedFilesAreRefused()
    {
        QFETCH(int, index);
        const Damage& how = m_damages[index];
        const QString& file = how.file;
        const JetFileDamage damage(file);
        const QStringList sound = everyRow(file); // its cache is made
        QVERIFY(sound.size() >= 2); // a table and a row at least

        const auto putBack = qScopeGuard([&] { damage.put({}); });
        QVERIFY(how.put(damage));
        QStringList served;
        const Raised raised = raisedBy([&] { served = everyRow(file); });
        QVERIFY2(raised.number == err::JetUnspecified,
                 qPrintable(QStringLiteral("error %1 (%2); %3 of the whole file's %4 lines served, %5")
                                .arg(raised.number)
                                .arg(raised.description)
                                .arg(served.size())
                                .arg(sound.size())
                                .arg(served == sound ? QStringLiteral("as the whole file's") : QStringLiteral("not as the whole file's"))));
        QVERIFY2(raised.description.contains(file) && raised.description.contains(QLatin1String("damaged")),
                 qPrintable(raised.description));
        for (const QString& entry : cacheEntries())
            QVERIFY2(!servesAsCache(jet::cacheFolder() + QLatin1Char('/') + entry, file), qPrintable(entry));

        QVERIFY(damage.put({}));
        QCOMPARE(everyRow(file), sound);
    }
};

NELBO_TEST_MAIN(tst_damagedjetfiles)
#include "tst_damagedjetfiles.moc"
