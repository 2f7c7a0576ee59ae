// Rows that Jet moved to another page when they grew: the grown copy lies where there was room,
// its place marked to be passed over, and the row's old place holds a pointer to it; when the
// row is deleted, only that place is marked deleted. Every live row is read once, at its place
// in the table, no deleted one is read, and a pointer that leads anywhere but to a moved copy of
// the table is the file's damage. The fixtures are files the layer's writer makes, their pages
// then changed as Jet changes them.

#include "cachefixture.h"
#include "jetfiledamage.h"

#include "platform/jet/catalog.h"
#include "platform/jet/jetwriter.h"
#include "platform/win/errnums.h"

#include <functional>

using namespace nelbo;
using namespace nelbo::jet;
using namespace nelbo::test;

namespace {

constexpr int kPageSize = 4096;
constexpr int kRowCountAt = 12;
constexpr int kFreeBytesAt = 2;
constexpr int kOwnerAt = 4;
// Where a Jet 4 table definition counts its rows.
constexpr int kDefinitionRowCount = 16;
constexpr quint32 kCatalogue = 2;
constexpr int kPassOver = 0x8000;
constexpr int kMovedAway = 0x4000;
constexpr int kDeleted = 0xc000;

// A row's place on a data page.
struct Place {
    qint64 page = 0;
    int row = 0;
    int start = 0;
    int size = 0;
    int flags = 0;
    quint32 pointer() const { return quint32(page) << 8 | quint32(row); }
};

// A Jet 4 file's bytes, changed as Jet changes them and written back.
class JetBytes {
public:
    explicit JetBytes(const QString& path) : m_path(path), m_bytes(bytesOf(path)) {}

    qint64 pageCount() const { return m_bytes.size() / kPageSize; }
    quint16 word(qint64 at) const { return quint16(byte(at) | byte(at + 1) << 8); }
    quint32 word32(qint64 at) const { return word(at) | quint32(word(at + 2)) << 16; }
    void setWord(qint64 at, quint16 v)
    {
        m_bytes[at] = char(v & 0xff);
        m_bytes[at + 1] = char(v >> 8);
    }
    void setWord32(qint64 at, quint32 v)
    {
        setWord(at, quint16(v & 0xffff));
        setWord(at + 2, quint16(v >> 16));
    }
    QByteArray rowBytes(const Place& p) const { return m_bytes.mid(p.page * kPageSize + p.start, p.size); }

    // Every row of the data pages `owner` owns, in the file's order.
    QList<Place> places(quint32 owner) const
    {
        QList<Place> found;
        for (qint64 page = 1; page < pageCount(); ++page) {
            const qint64 at = page * kPageSize;
            if (byte(at) != 0x01 || word32(at + kOwnerAt) != owner)
                continue;
            for (int row = 0; row < word(at + kRowCountAt); ++row) {
                const int place = word(placeAt(page, row));
                const int end = row == 0 ? kPageSize : word(placeAt(page, row - 1)) & 0x1fff;
                found.append(Place{page, row, place & 0x1fff, end - (place & 0x1fff), place & 0xe000});
            }
        }
        return found;
    }

    void setFlags(const Place& p, int flags) { setWord(placeAt(p.page, p.row), quint16(p.start | flags)); }
    // The row at `from` moved to `to`: its place points there, marked `flags`.
    void pointAt(const Place& from, quint32 to, int flags)
    {
        setWord32(from.page * kPageSize + from.start, to);
        setFlags(from, flags);
    }
    // Puts `row` on `page` as its last row, its place marked `flags`.
    Place append(qint64 page, const QByteArray& row, int flags)
    {
        const qint64 at = page * kPageSize;
        const int rows = word(at + kRowCountAt);
        const int lowest = rows == 0 ? kPageSize : word(placeAt(page, rows - 1)) & 0x1fff;
        const Place p{page, rows, lowest - int(row.size()), int(row.size()), flags};
        m_bytes.replace(at + p.start, row.size(), row);
        setWord(placeAt(page, rows), quint16(p.start | flags));
        setWord(at + kRowCountAt, quint16(rows + 1));
        setWord(at + kFreeBytesAt, quint16(p.start - (kRowCountAt + 2 + 2 * (rows + 1))));
        return p;
    }
    void setRowCount(quint32 definition, quint32 rows) { setWord32(definition * kPageSize + kDefinitionRowCount, rows); }
    quint32 rowCount(quint32 definition) const { return word32(definition * kPageSize + kDefinitionRowCount); }

    bool save() const { return putBytes(m_path, m_bytes); }

private:
    int byte(qint64 at) const { return quint8(m_bytes[at]); }
    static qint64 placeAt(qint64 page, int row) { return page * kPageSize + kRowCountAt + 2 + 2 * row; }

    QString m_path;
    QByteArray m_bytes;
};

constexpr int kRows = 300;

const QList<ColumnDef>& idAndName()
{
    static const QList<ColumnDef> columns{{QStringLiteral("Id"), adInteger}, {QStringLiteral("Name"), adVarWChar, 255}};
    return columns;
}

QString plainName(int id)
{
    return QStringLiteral("row %1").arg(id);
}

// Text beyond Latin-1 takes two bytes a character: a few such rows fill a page.
QString grownName(int id)
{
    return QStringLiteral("Ω grown %1 ").arg(id).repeated(30).left(255);
}

// Which rows of the table grew, where Jet put their grown copies, and which were deleted since.
struct Moves {
    QList<int> copiesBefore; // on pages before every row's own
    QList<int> copiesAfter;  // on pages after them
    QList<int> deleted;
    QList<int> moved() const { return copiesBefore + copiesAfter; }
};

// The Jet file of table Rows (Id, Name) with rows 0 to kRows - 1 moved as `moves` says.
struct MovedRowsFile {
    QString path;
    quint32 definition = 0;
    QMap<int, Place> from; // each moved row's old place, now its pointer
    QMap<int, Place> to;   // and its grown copy's
    QList<Place> kept;     // the places of the rows not moved
    bool saved = false;
};

MovedRowsFile writeMovedRows(const QString& path, const Moves& moves)
{
    {
        JetWriter writer(path);
        const int table = writer.addTable(QStringLiteral("Rows"), idAndName());
        for (const int id : moves.copiesBefore)
            writer.addRow(table, {id, grownName(id)});
        for (int id = 0; id < kRows; ++id)
            writer.addRow(table, {id, plainName(id)});
        for (const int id : moves.copiesAfter)
            writer.addRow(table, {id, grownName(id)});
        writer.commit();
    }
    MovedRowsFile file{path, JetFileDamage(path).definitionPage(QStringLiteral("Rows")), {}, {}, {}, false};
    JetBytes bytes(path);
    // The row's Id is its first value, after its count of columns; its grown copy is the larger.
    QMap<int, QList<Place>> placesOf;
    for (const Place& p : bytes.places(file.definition))
        placesOf[int(bytes.word32(p.page * kPageSize + p.start + 2))].append(p);
    for (auto it = placesOf.cbegin(); it != placesOf.cend(); ++it) {
        if (it->size() == 1) {
            file.kept.append(it->first());
            continue;
        }
        const bool firstGrown = it->at(0).size > it->at(1).size;
        file.from[it.key()] = it->at(firstGrown ? 1 : 0);
        file.to[it.key()] = it->at(firstGrown ? 0 : 1);
    }
    for (const int id : moves.moved()) {
        bytes.setFlags(file.to[id], kPassOver);
        bytes.pointAt(file.from[id], file.to[id].pointer(), moves.deleted.contains(id) ? kDeleted : kMovedAway);
    }
    bytes.setRowCount(file.definition, quint32(kRows - moves.deleted.size()));
    file.saved = bytes.save();
    return file;
}

// The table's rows as the layer reads them, in its order: "Id|Name" each.
QStringList rowsRead(const QString& jetFile, const QString& table)
{
    auto conn = Connection::create();
    conn->Open(jetFile, adModeRead);
    auto rs = Recordset::create();
    rs->Open(QStringLiteral("select * from [%1]").arg(table), conn);
    QStringList lines;
    for (; !rs->EOF(); rs->MoveNext())
        lines << rs->text(0) + QLatin1Char('|') + rs->text(1);
    return lines;
}

// A damage to the pointer of a moved row, and what the refusal says of it.
struct BrokenPointer {
    QString name;
    std::function<void(JetBytes&, const MovedRowsFile&)> put;
    QString said;
};

} // namespace

class tst_movedjetrows : public QObject {
    Q_OBJECT

    TempFolder m_folder;
    QList<BrokenPointer> m_broken;

private slots:
    void init() { resetCache(); }

    void movedRowsAreReadAtTheirPlaces_data()
    {
        QTest::addColumn<QList<int>>("copiesBefore");
        QTest::addColumn<QList<int>>("copiesAfter");
        QTest::addColumn<QList<int>>("deleted");
        QTest::newRow("a row grown and kept") << QList<int>{} << QList<int>{5} << QList<int>{};
        QTest::newRow("a row grown and deleted") << QList<int>{} << QList<int>{5} << QList<int>{5};
        QTest::newRow("several grown rows, the first and last among them, copies on pages before and after, some deleted")
            << QList<int>{150, 299, 200, 280} << QList<int>{0, 7, 8, 120, 121, 151, 250, 260, 281, 298, 12}
            << QList<int>{7, 150, 250, 298};
    }
    void movedRowsAreReadAtTheirPlaces()
    {
        QFETCH(QList<int>, copiesBefore);
        QFETCH(QList<int>, copiesAfter);
        QFETCH(QList<int>, deleted);
        const Moves moves{copiesBefore, copiesAfter, deleted};
        const MovedRowsFile file = writeMovedRows(m_folder.file(QTest::currentDataTag() + QStringLiteral(".mdb")), moves);
        QVERIFY(file.saved);
        // The copies lie on other pages than their rows', on several when there are many.
        QSet<qint64> copyPages;
        qsizetype before = 0;
        for (const int id : moves.moved()) {
            QVERIFY2(file.to[id].page != file.from[id].page, qPrintable(QStringLiteral("row %1's copy lies on its page").arg(id)));
            copyPages << file.to[id].page;
            before += file.to[id].page < file.from[id].page ? 1 : 0;
        }
        QCOMPARE(before, copiesBefore.size());
        QVERIFY(moves.moved().size() < 10 || copyPages.size() >= 3);

        QStringList expected;
        for (int id = 0; id < kRows; ++id)
            if (!deleted.contains(id))
                expected << QStringLiteral("%1|%2").arg(id).arg(moves.moved().contains(id) ? grownName(id) : plainName(id));
        QStringList read;
        const Raised raised = raisedBy([&] { read = rowsRead(file.path, QStringLiteral("Rows")); });
        QVERIFY2(raised.number == 0, qPrintable(raised.description));
        QCOMPARE(read, expected);
    }

    void brokenPointersAreRefused_data()
    {
        QTest::addColumn<int>("index");
        using F = MovedRowsFile;
        // Row 5 moved, its copy kept; rows 9 and 10 moved too.
        m_broken = {
            {QStringLiteral("to a page past the file's end"),
             [](JetBytes& b, const F& f) { b.pointAt(f.from[5], quint32(b.pageCount() + 3) << 8, kMovedAway); },
             QStringLiteral("which the file does not hold")},
            {QStringLiteral("to page 0"), [](JetBytes& b, const F& f) { b.pointAt(f.from[5], 0, kMovedAway); },
             QStringLiteral("which the file does not hold")},
            {QStringLiteral("to the table's definition"),
             [](JetBytes& b, const F& f) { b.pointAt(f.from[5], f.definition << 8, kMovedAway); },
             QStringLiteral("which is not one of its data pages")},
            {QStringLiteral("to a page of another table's rows"),
             [](JetBytes& b, const F& f) { b.pointAt(f.from[5], b.places(kCatalogue).first().pointer(), kMovedAway); },
             QStringLiteral("which is not one of its data pages")},
            {QStringLiteral("to a row its page does not hold"),
             [](JetBytes& b, const F& f) { b.pointAt(f.from[5], quint32(f.to[5].page) << 8 | 255, kMovedAway); },
             QStringLiteral("which that page does not hold")},
            {QStringLiteral("to a row read at its own place"),
             [](JetBytes& b, const F& f) { b.pointAt(f.from[5], f.kept.first().pointer(), kMovedAway); },
             QStringLiteral("which holds no moved row")},
            {QStringLiteral("to another row's pointer"),
             [](JetBytes& b, const F& f) { b.pointAt(f.from[5], f.from[9].pointer(), kMovedAway); },
             QStringLiteral("which holds no moved row")},
            {QStringLiteral("to itself"), [](JetBytes& b, const F& f) { b.pointAt(f.from[5], f.from[5].pointer(), kMovedAway); },
             QStringLiteral("which holds no moved row")},
            {QStringLiteral("to a deleted row"),
             [](JetBytes& b, const F& f) {
                 b.setFlags(f.to[10], kDeleted);
                 b.pointAt(f.from[5], f.to[10].pointer(), kMovedAway);
             },
             QStringLiteral("which holds no moved row")},
            {QStringLiteral("two rows to the same copy"),
             [](JetBytes& b, const F& f) { b.pointAt(f.from[9], f.to[5].pointer(), kMovedAway); },
             QStringLiteral("was moved where another row was")},
            {QStringLiteral("a place too small to hold a pointer"),
             [](JetBytes& b, const F& f) {
                 Place small = f.from[5];
                 small.start += small.size - 2;
                 b.setFlags(small, kMovedAway);
             },
             QStringLiteral("cannot hold where to")},
        };
        for (int i = 0; i < m_broken.size(); ++i)
            QTest::newRow(qPrintable(m_broken[i].name)) << i;
    }
    void brokenPointersAreRefused()
    {
        QFETCH(int, index);
        const BrokenPointer& broken = m_broken[index];
        const MovedRowsFile file =
            writeMovedRows(m_folder.file(QStringLiteral("broken-%1.mdb").arg(index)), Moves{{}, {5, 9, 10}, {}});
        QVERIFY(file.saved);
        QCOMPARE(rowsRead(file.path, QStringLiteral("Rows")).size(), kRows); // sound as written

        JetBytes bytes(file.path);
        broken.put(bytes, file);
        QVERIFY(bytes.save());
        QStringList served;
        const Raised raised = raisedBy([&] { served = rowsRead(file.path, QStringLiteral("Rows")); });
        QVERIFY2(raised.number == err::JetUnspecified, qPrintable(QStringLiteral("error %1 (%2), %3 rows served")
                                                                     .arg(raised.number)
                                                                     .arg(raised.description)
                                                                     .arg(served.size())));
        QVERIFY2(raised.description.contains(file.path) && raised.description.contains(QLatin1String("damaged")) &&
                     raised.description.contains(broken.said),
                 qPrintable(raised.description));
    }

    // A table's row in the catalogue moves too when it grows: a table whose row was moved is
    // read, and one deleted since is gone.
    void tablesMovedInTheCatalogue_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QStringList>("tables");
        QTest::newRow("kept") << false << QStringList{"Dropped", "Kept"};
        QTest::newRow("deleted") << true << QStringList{"Kept"};
    }
    void tablesMovedInTheCatalogue()
    {
        QFETCH(bool, deleted);
        QFETCH(QStringList, tables);
        const QString path = m_folder.file(QStringLiteral("catalogue-%1.mdb").arg(QTest::currentDataTag()));
        {
            JetWriter writer(path);
            const int kept = writer.addTable(QStringLiteral("Kept"), idAndName());
            writer.addRow(kept, {1, QStringLiteral("one")});
            writer.addRow(kept, {2, QStringLiteral("two")});
            const int dropped = writer.addTable(QStringLiteral("Dropped"), idAndName());
            writer.addRow(dropped, {3, QStringLiteral("three")});
            writer.commit();
        }
        JetBytes bytes(path);
        // The table's name in the catalogue's row, as UTF-16 or compressed to a byte a character.
        const QByteArray utf16("D\0r\0o\0p\0p\0e\0d\0", 14);
        const QByteArray compressed("\xff\xfe" "Dropped");
        Place from;
        for (const Place& p : bytes.places(kCatalogue))
            if (p.flags == 0 && (bytes.rowBytes(p).contains(utf16) || bytes.rowBytes(p).contains(compressed)))
                from = p;
        QVERIFY2(from.page != 0, "the catalogue should list the table Dropped");
        const Place to = bytes.append(from.page, bytes.rowBytes(from), kPassOver);
        bytes.pointAt(from, to.pointer(), deleted ? kDeleted : kMovedAway);
        if (deleted)
            bytes.setRowCount(kCatalogue, bytes.rowCount(kCatalogue) - 1);
        QVERIFY(bytes.save());

        auto conn = Connection::create();
        const Raised raised = raisedBy([&] { conn->Open(path, adModeRead); });
        QVERIFY2(raised.number == 0, qPrintable(raised.description));
        QStringList names = TableNames(conn);
        names.sort();
        QCOMPARE(names, tables);
        QCOMPARE(rowsRead(path, QStringLiteral("Kept")), (QStringList{"1|one", "2|two"}));
    }

    // A file Access wrote, two of whose rows grew and were moved: the rows were added in the
    // order of their numbers, and are read so.
    void aFileAccessWrote()
    {
        const QString file = sourceFile("overflowTestV2000.mdb");
        if (file.isEmpty())
            QSKIP(sharedTestdataMissing().constData());
        QStringList numbers;
        for (const QString& line : rowsRead(file, QStringLiteral("Table1")))
            numbers << line.mid(line.indexOf(QLatin1String("row")) + 3, 1);
        QCOMPARE(numbers, (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    }
};

NELBO_TEST_MAIN(tst_movedjetrows)
#include "tst_movedjetrows.moc"
