#include "platform/jet/jetimport.h"

#include "platform/jet/adotypes.h"
#include "platform/jet/columntypes.h"
#include "platform/jet/decimals.h"
#include "platform/jet/fileformat.h"
#include "platform/jet/jetpagecheck.h"
#include "platform/jet/jettext.h"
#include "platform/jet/links.h"
#include "platform/jet/sqlite.h"
#include "platform/jet/tablenames.h"
#include "platform/jet/vbtext.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <mdbtools.h>
#include <sqlite3.h>
#include <string>
#include <unordered_set>
#include <vector>

namespace nelbo::jet {

namespace {

// The catalogue's table and the page of its definition.
constexpr char kCatalogueName[] = "MSysObjects";
constexpr unsigned long kCataloguePage = 2;
// An object's id in the catalogue: for a table, the page of its definition in the three low bytes.
constexpr quint32 kObjectIdPage = 0x00ffffff;
// The header of a memo or OLE value: its length and where it is kept, then a pointer to it.
constexpr int kLongValueHeader = 12;
constexpr quint32 kLongValueInline = 0x80000000;
constexpr quint32 kLongValueOnePage = 0x40000000;
constexpr quint32 kLongValueLength = 0x3fffffff;

struct ColumnPlan {
    MdbColumn* column;
    int adoType;
    QString declared;
};

quint32 le32(const unsigned char* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

QString scaledText(unsigned __int128 magnitude, bool negative, int scale)
{
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    if (scale > 0) {
        while (digits.size() <= scale)
            digits.prepend(QLatin1Char('0'));
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

QVariant moneyValue(const unsigned char* p)
{
    qint64 scaled = 0;
    std::memcpy(&scaled, p, 8); // little-endian, as the file stores it
    return currencyStored(scaled);
}

// Jet 4 numeric: a sign byte, then a 128-bit magnitude as four 32-bit little-endian words,
// the most significant word first.
QVariant numericValue(const unsigned char* p, int scale)
{
    unsigned __int128 magnitude = 0;
    for (int w = 0; w < 4; ++w)
        magnitude = (magnitude << 32) | le32(p + 1 + 4 * w);
    return storedDecimal(scaledText(magnitude, (p[0] & 0x80) != 0, qBound(0, scale, 28)));
}

// libmdb 1.0 reads a numeric column's precision into col_scale and its scale into col_prec.
int numericPrecision(const MdbColumn* col)
{
    return col->col_scale;
}

int numericScale(const MdbColumn* col)
{
    return col->col_prec;
}

QString declaredFor(MdbHandle* mdb, MdbColumn* col, int* adoType)
{
    const bool jet3 = mdb->f->jet_version == MDB_VER_JET3;
    switch (col->col_type) {
    case MDB_BOOL: *adoType = adBoolean; break;
    case MDB_BYTE: *adoType = adUnsignedTinyInt; break;
    case MDB_INT: *adoType = adSmallInt; break;
    case MDB_LONGINT: case MDB_COMPLEX: *adoType = adInteger; break;
    case MDB_MONEY: *adoType = adCurrency; break;
    case MDB_FLOAT: *adoType = adSingle; break;
    case MDB_DOUBLE: *adoType = adDouble; break;
    case MDB_DATETIME: *adoType = adDate; break;
    case MDB_BINARY: *adoType = adVarBinary; return declaredType(adVarBinary, qMax(col->col_size, 1));
    case MDB_TEXT: *adoType = adVarWChar; return declaredType(adVarWChar, qMax(jet3 ? col->col_size : col->col_size / 2, 1));
    case MDB_OLE: *adoType = adLongVarBinary; break;
    case MDB_MEMO: *adoType = adLongVarWChar; break;
    case MDB_REPID: *adoType = adGUID; break;
    case MDB_NUMERIC: *adoType = adNumeric; return declaredType(adNumeric, 0, numericPrecision(col), numericScale(col));
    default: *adoType = adLongVarBinary; break;
    }
    return declaredType(*adoType, 0);
}

// Counts the data pages read and reports them as a share of the file's pages: when the share
// grows, and every few thousand rows or pages of a long value so that a watcher sees the
// import is alive.
class PageMeter {
public:
    PageMeter(qint64 filePages, ImportProgress report) : m_filePages(qMax<qint64>(filePages, 1)), m_report(std::move(report)) {}

    void page()
    {
        ++m_pages;
        const int percent = int(qMin<qint64>(m_pages * 100 / m_filePages, 99));
        if (percent != m_percent) {
            m_percent = percent;
            send();
        }
    }
    void row()
    {
        if (++m_rows % 4096 == 0)
            send();
    }
    // A page of a long value read: a long memo takes a while.
    void longValuePage()
    {
        if (++m_longValuePages % 4096 == 0)
            send();
    }

private:
    void send()
    {
        if (m_report)
            m_report(m_percent);
    }

    qint64 m_filePages;
    ImportProgress m_report;
    qint64 m_pages = 0;
    qint64 m_rows = 0;
    qint64 m_longValuePages = 0;
    int m_percent = 0;
};

// The most bytes one memo (as UTF-8) or OLE value may take; tests lower it.
qint64 longValueLimit = kLongValueLimit;
// A memo longer than this in the file is measured before it is read, so that its text is made
// in one allocation: the reader's memory holds it and SQLite's copy of it, and no more.
constexpr quint32 kMeasuredMemo = 16 * 1024 * 1024;

// A memo or OLE value larger than longValueLimit.
struct LongValueTooLarge {};

// What reading a table's rows needs: the file, its pages read with their checks, and the meter
// that hears of each page read (none for the catalogue).
struct TableReading {
    MdbHandle* mdb;
    const JetPages& pages;
    PageMeter* meter;
};

// Hands the bytes of a memo or OLE value, whose header is at `p` (`size` bytes with what
// follows it in the row), to `piece` as they are found: in the row itself, in one row of a page
// of long values, or in a chain of such rows. A value its pages do not hold whole is a fault
// of the file (JetPageFault).
template <typename Piece>
void forEachLongValuePiece(const TableReading& r, const unsigned char* p, int size, Piece&& piece)
{
    const quint32 header = le32(p);
    const qsizetype length = qsizetype(header & kLongValueLength);
    auto broken = [](const QString& why) { return JetPageFault{QStringLiteral("a long value %1").arg(why)}; };
    if (header & kLongValueInline) {
        if (length > size - kLongValueHeader)
            throw broken(QStringLiteral("runs past its row"));
        return piece(p + kLongValueHeader, length);
    }
    quint32 pointer = le32(p + 4);
    if (header & kLongValueOnePage) {
        const PageRow row = r.pages.longValueRow(pointer);
        if (r.meter)
            r.meter->longValuePage();
        if (row.size < length)
            throw broken(QStringLiteral("on page %1 is cut short").arg(pointer >> 8));
        return piece(row.bytes, length);
    }
    qsizetype given = 0;
    std::unordered_set<quint32> seen; // a chain that leads back on itself is broken
    while (given < length) {
        if (pointer == 0 || !seen.insert(pointer).second)
            throw broken(QStringLiteral("ends before its %1 bytes").arg(length));
        const PageRow row = r.pages.longValueRow(pointer);
        if (r.meter)
            r.meter->longValuePage();
        if (row.size < 4)
            throw broken(QStringLiteral("on page %1 is cut short").arg(pointer >> 8));
        pointer = le32(row.bytes);
        const qsizetype n = qMin<qsizetype>(qsizetype(row.size) - 4, length - given);
        piece(row.bytes + 4, n);
        given += n;
    }
}

QByteArray longValueBytes(const TableReading& r, const unsigned char* p, int size)
{
    if (qint64(le32(p) & kLongValueLength) > longValueLimit)
        throw LongValueTooLarge();
    QByteArray bytes;
    forEachLongValuePiece(r, p, size, [&](const unsigned char* piece, qsizetype n) {
        bytes.append(reinterpret_cast<const char*>(piece), n);
    });
    return bytes;
}

// A memo's text as UTF-8, decoded page by page.
void memoText(const TableReading& r, bool jet4, const unsigned char* p, int size, std::string& out)
{
    out.clear();
    JetTextDecoder decoder(jet4);
    if ((le32(p) & kLongValueLength) > kMeasuredMemo) {
        std::string piece;
        qint64 total = 0;
        auto measure = [&] {
            total += qint64(piece.size());
            piece.clear();
            if (total > longValueLimit)
                throw LongValueTooLarge();
        };
        forEachLongValuePiece(r, p, size, [&](const unsigned char* bytes, qsizetype n) {
            decoder.feed(bytes, n, piece);
            measure();
        });
        decoder.finish(piece);
        measure();
        out.reserve(size_t(total));
    }
    forEachLongValuePiece(r, p, size, [&](const unsigned char* bytes, qsizetype n) {
        decoder.feed(bytes, n, out);
        if (qint64(out.size()) > longValueLimit)
            throw LongValueTooLarge();
    });
    decoder.finish(out);
}

// The text of a text or memo field of the current row; false when its bytes lie outside the page.
bool textField(const TableReading& r, const MdbColumn* col, const MdbField& field, std::string& out)
{
    MdbHandle* mdb = r.mdb;
    const int start = field.start;
    const int size = field.siz;
    if (start < 0 || size < 0 || start + size > int(mdb->fmt->pg_size))
        return false;
    const bool jet4 = mdb->f->jet_version != MDB_VER_JET3;
    const unsigned char* p = mdb->pg_buf + start;
    if (col->col_type == MDB_TEXT)
        storedText(jet4, p, size, out);
    else if (size < kLongValueHeader)
        out.clear();
    else
        memoText(r, jet4, p, size, out);
    return true;
}

// The value of one field of the current row (on the page in mdb->pg_buf).
QVariant fieldValue(const TableReading& r, MdbColumn* col, const MdbField& field)
{
    MdbHandle* mdb = r.mdb;
    if (col->col_type == MDB_BOOL)
        return field.is_null ? 0 : -1; // a yes/no value lives in the null mask
    if (field.is_null)
        return {};
    const int start = field.start;
    const int size = field.siz;
    const int pageSize = int(mdb->fmt->pg_size);
    auto fits = [&](int bytes) { return start >= 0 && size >= bytes && start + bytes <= pageSize; };
    const unsigned char* p = mdb->pg_buf + start;
    switch (col->col_type) {
    case MDB_BYTE:
        return fits(1) ? QVariant(int(p[0])) : QVariant();
    case MDB_INT:
        return fits(2) ? QVariant(int(qint16(quint16(p[0] | p[1] << 8)))) : QVariant();
    case MDB_LONGINT:
    case MDB_COMPLEX:
        return fits(4) ? QVariant(qlonglong(qint32(le32(p)))) : QVariant();
    case MDB_FLOAT: {
        if (!fits(4))
            return {};
        float f;
        std::memcpy(&f, p, 4);
        return storedReal(double(f));
    }
    case MDB_DOUBLE: {
        if (!fits(8))
            return {};
        double d;
        std::memcpy(&d, p, 8);
        return storedReal(d);
    }
    case MDB_DATETIME: {
        if (!fits(8))
            return {};
        double d;
        std::memcpy(&d, p, 8);
        if (!(d > -700000.0 && d < 3000000.0)) // outside the years 100 to 9999: not a date
            return {};
        return isoDateText(dateFromSerial(d));
    }
    case MDB_MONEY:
        return fits(8) ? moneyValue(p) : QVariant();
    case MDB_NUMERIC:
        return fits(17) ? numericValue(p, numericScale(col)) : QVariant();
    case MDB_TEXT:
    case MDB_MEMO: {
        std::string text;
        if (!textField(r, col, field, text))
            return {};
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    case MDB_BINARY:
        return fits(1) ? QVariant(QByteArray(reinterpret_cast<const char*>(p), size)) : QVariant(QByteArray());
    case MDB_REPID:
        return fits(16) ? QVariant(guidText(p)) : QVariant(); // libmdb's own text drops the fourth hyphen
    case MDB_OLE:
        return fits(kLongValueHeader) ? QVariant(longValueBytes(r, p, size)) : QVariant(QByteArray());
    default:
        return {};
    }
}

// Binds a double that SQLite keeps as it is; false leaves the others (NaN, -0) to storedReal.
bool bindReal(sqlite3_stmt* st, int index, double value)
{
    if (storedReal(value).typeId() != QMetaType::Double)
        return false;
    sqlite3_bind_double(st, index, value);
    return true;
}

// Binds the values that need no conversion beyond their bytes (numbers and text)
// straight to the insert; false leaves the field to fieldValue. Text is bound from `text`,
// which must stay as it is until the insert has run.
bool bindPlainField(sqlite3_stmt* st, int index, const TableReading& r, const MdbColumn* col, const MdbField& field,
                    std::string& text)
{
    MdbHandle* mdb = r.mdb;
    if (col->col_type == MDB_BOOL) {
        sqlite3_bind_int(st, index, field.is_null ? 0 : -1); // a yes/no value lives in the null mask
        return true;
    }
    if (field.is_null)
        return true; // bindings were cleared
    const int start = field.start;
    const int size = field.siz;
    if (start < 0 || size < 0 || start + size > int(mdb->fmt->pg_size))
        return false;
    const unsigned char* p = mdb->pg_buf + start;
    switch (col->col_type) {
    case MDB_BYTE:
        if (size < 1)
            return false;
        sqlite3_bind_int(st, index, p[0]);
        return true;
    case MDB_INT:
        if (size < 2)
            return false;
        sqlite3_bind_int(st, index, qint16(quint16(p[0] | p[1] << 8)));
        return true;
    case MDB_LONGINT:
    case MDB_COMPLEX:
        if (size < 4)
            return false;
        sqlite3_bind_int64(st, index, qint32(le32(p)));
        return true;
    case MDB_FLOAT: {
        if (size < 4)
            return false;
        float f;
        std::memcpy(&f, p, 4);
        return bindReal(st, index, double(f));
    }
    case MDB_DOUBLE: {
        if (size < 8)
            return false;
        double d;
        std::memcpy(&d, p, 8);
        return bindReal(st, index, d);
    }
    case MDB_TEXT:
    case MDB_MEMO:
        if (!textField(r, col, field, text))
            return false;
        // data() of an empty string is an address too: empty text is not taken for Null.
        sqlite3_bind_text64(st, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        return true;
    default:
        return false;
    }
}

// Walks the rows of a table page by page in the order the table lists them, a moved row at the
// place it was moved from, but keeps each field's null flag and place so that values are
// decoded here; and checks, as it goes, that the pages and rows are whole and that they hold
// as many rows as the table's definition counts.
template <typename RowFn>
void forEachRow(MdbTableDef* table, const TableReading& r, RowFn&& onRow)
{
    std::vector<MdbField> fields(MDB_MAX_COLS + 1); // as many as a row can hold, whatever the table says
    unsigned int found = 0;
    // The row at `place` of the page in the buffer, row `row` of page `page`.
    auto read = [&](const RowPlace& place, quint32 page, int row) {
        // The count is the row's own, which may include columns since deleted; as libmdb
        // does, the table's columns are what is read.
        if (mdb_crack_row(table, place.start, size_t(place.size), fields.data()) < 0 ||
            !r.pages.rowIsWhole(table, place.start, place.size, fields.data()))
            throw JetPageFault{QStringLiteral("row %1 on page %2 is broken").arg(row).arg(page)};
        ++found;
        onRow(fields.data(), int(table->num_cols));
    };
    std::unordered_set<quint32> movedRead; // a moved row is one row: two places cannot point at it
    for (const quint32 page : r.pages.dataPages(table)) {
        const int rows = r.pages.readDataPage(table, page);
        if (r.meter)
            r.meter->page();
        for (int row = 0; row < rows; ++row) {
            const ListedRow listed = r.pages.listedRow(page, row);
            if (listed.kind == ListedRow::Here) {
                read(listed.place, page, row);
            } else if (listed.kind == ListedRow::Moved) {
                if (!movedRead.insert(listed.movedTo).second)
                    throw JetPageFault{QStringLiteral("row %1 on page %2 was moved where another row was").arg(row).arg(page)};
                read(r.pages.readMovedRow(table, page, row, listed.movedTo), listed.movedTo >> 8, int(listed.movedTo & 0xff));
                r.pages.readDataPage(table, page); // back to the page being walked
            }
        }
    }
    if (found != table->num_rows)
        throw JetPageFault{
            QStringLiteral("%1 rows were found where its definition counts %2").arg(found).arg(table->num_rows)};
}

struct TableGuard {
    MdbTableDef* table;
    ~TableGuard() { mdb_free_tabledef(table); }
};

bool isUserTable(MdbCatalogEntry* entry)
{
    return entry->object_type == MDB_TABLE && mdb_is_user_table(entry);
}

// The import's error for a file that does not hold what it says of itself.
VbError damagedFile(const QString& what)
{
    return VbError(err::JetUnspecified, QStringLiteral("it is damaged (%1)").arg(what));
}

// Runs `read` on the table named, a fault of whose pages is the file's damage.
template <typename Read>
auto readingTable(const char* name, Read&& read)
{
    try {
        return read();
    } catch (const JetPageFault& fault) {
        throw damagedFile(QStringLiteral("in the table '%1', %2").arg(QString::fromUtf8(name), fault.what));
    }
}

// Reads the table into `out`; throws JetPageFault where its pages are not whole.
void importTable(const TableReading& r, MdbCatalogEntry* entry, sqlite3* out)
{
    MdbTableDef* table = mdb_read_table(entry);
    if (!table)
        throw damagedFile(QStringLiteral("the definition of the table '%1' cannot be read").arg(QString::fromUtf8(entry->object_name)));
    const TableGuard guard{table};
    r.pages.checkDefinition(table);
    if (!mdb_read_columns(table) || table->num_cols == 0 || table->num_cols > MDB_MAX_COLS)
        throw damagedFile(QStringLiteral("the columns of the table '%1' cannot be read").arg(QString::fromUtf8(entry->object_name)));
    r.pages.checkColumns(table);

    QList<ColumnPlan> plan;
    QStringList defs, marks;
    for (unsigned int i = 0; i < table->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        int adoType = 0;
        const QString declared = declaredFor(r.mdb, col, &adoType);
        plan.append(ColumnPlan{col, adoType, declared});
        defs.append(quoteIdentifier(QString::fromUtf8(col->name)) + QLatin1Char(' ') + declared);
        marks.append(QStringLiteral("?"));
    }
    const QString name = tableIdentifier(QString::fromUtf8(table->name));
    exec(out, QStringLiteral("CREATE TABLE %1 (%2)").arg(name, defs.join(QStringLiteral(", "))));
    Statement insert(out, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(name, marks.join(QStringLiteral(", "))));

    std::vector<std::string> texts(table->num_cols); // each text column's value of the row
    sqlite3_stmt* st = insert.get();
    forEachRow(table, r, [&](MdbField* fields, int count) {
        sqlite3_clear_bindings(st); // a column the row lacks is Null
        for (int f = 0; f < count; ++f) {
            const int colnum = fields[f].colnum;
            if (colnum < 0 || colnum >= int(table->num_cols))
                continue;
            MdbColumn* col = plan[colnum].column;
            try {
                if (!bindPlainField(st, colnum + 1, r, col, fields[f], texts[size_t(colnum)]))
                    insert.bind(colnum + 1, fieldValue(r, col, fields[f]));
            } catch (const LongValueTooLarge&) {
                throw VbError(err::JetUnspecified,
                              QStringLiteral("a value of the column '%1' of the table '%2' is larger than the program reads "
                                             "(%3 MB)")
                                  .arg(QString::fromUtf8(col->name), QString::fromUtf8(table->name))
                                  .arg(longValueLimit / 1000000));
            }
        }
        insert.step();
        insert.reset();
        r.meter->row();
    });
}

// What the catalogue lists: the objects of the file, by their ids' pages, and the links it
// carries to tables of other files.
struct Catalogue {
    std::unordered_set<quint32> objects;
    QList<Link> links;
};

// The catalogue (MSysObjects), read through as the tables are: libmdb's own reading of it
// passes over pages and rows it cannot read, and a table lost with them would go missing
// without a word; and it reads a moved row where it lies, even once the row is deleted, and a
// table gone would come back. Gives the links of its rows of type 6. Throws JetPageFault where
// its pages are not whole.
Catalogue readCatalogue(const TableReading& r)
{
    MdbCatalogEntry entry{};
    entry.mdb = r.mdb;
    entry.object_type = MDB_TABLE;
    entry.table_pg = kCataloguePage;
    qstrncpy(entry.object_name, kCatalogueName, sizeof entry.object_name);
    MdbTableDef* table = mdb_read_table(&entry);
    if (!table)
        throw damagedFile(QStringLiteral("its list of tables cannot be read"));
    const TableGuard guard{table};
    r.pages.checkDefinition(table);
    if (!mdb_read_columns(table))
        throw damagedFile(QStringLiteral("its list of tables cannot be read"));
    r.pages.checkColumns(table);
    enum { Id, Name, Type, Database, Foreign, Wanted };
    static const char* const names[Wanted] = {"Id", "Name", "Type", "Database", "ForeignName"};
    int columns[Wanted] = {-1, -1, -1, -1, -1};
    for (unsigned int i = 0; i < table->num_cols; ++i) {
        const QString n = QString::fromUtf8(static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i))->name);
        for (int k = 0; k < Wanted; ++k)
            if (n.compare(QLatin1String(names[k]), Qt::CaseInsensitive) == 0)
                columns[k] = int(i);
    }
    // Each object the catalogue lists has an id, a name and a kind: without them libmdb passes
    // over it.
    if (columns[Id] < 0 || columns[Name] < 0 || columns[Type] < 0)
        throw JetPageFault{QStringLiteral("it names no objects or their kinds")};
    Catalogue catalogue;
    forEachRow(table, r, [&](MdbField* fields, int count) {
        QVariant values[Wanted];
        for (int f = 0; f < count; ++f)
            for (int k = 0; k < Wanted; ++k)
                if (fields[f].colnum == columns[k] && columns[k] >= 0)
                    values[k] = fieldValue(r, static_cast<MdbColumn*>(g_ptr_array_index(table->columns, columns[k])), fields[f]);
        if (values[Id].isNull() || values[Name].toString().isEmpty() || values[Type].isNull())
            throw JetPageFault{QStringLiteral("an object it lists has no id, name or kind")};
        catalogue.objects.insert(quint32(values[Id].toLongLong()) & kObjectIdPage);
        if (values[Type].toInt() != 6 || values[Database].toString().isEmpty())
            return;
        const QString foreign = values[Foreign].toString();
        catalogue.links.append(
            Link{values[Name].toString(), values[Database].toString(), foreign.isEmpty() ? values[Name].toString() : foreign});
    });
    return catalogue;
}

void importLinks(const QList<Link>& links, sqlite3* out)
{
    if (links.isEmpty())
        return;
    const QString linksTable = quoteIdentifier(QLatin1String(kJetLinksTable));
    exec(out, QStringLiteral("CREATE TABLE %1 (name TEXT COLLATE NOCASE NOT NULL, source TEXT NOT NULL, source_table TEXT NOT NULL)")
                  .arg(linksTable));
    Statement insert(out, QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(linksTable));
    for (const Link& l : links) {
        insert.bind(1, l.name);
        insert.bind(2, l.source);
        insert.bind(3, l.sourceTable);
        insert.step();
        insert.reset();
    }
}

// libmdb reads Jet 4 names as UCS-2, which has no characters beyond the first 65,536 (an
// emoji becomes "??"); they are UTF-16.
void readNamesAsUtf16(MdbHandle* mdb)
{
    if (mdb->f->jet_version == MDB_VER_JET3)
        return;
    const iconv_t utf16 = iconv_open("UTF-8", "UTF-16LE");
    if (utf16 == iconv_t(-1))
        return;
    if (mdb->iconv_in != iconv_t(-1))
        iconv_close(mdb->iconv_in);
    mdb->iconv_in = utf16;
}

ImportResult importHandle(MdbHandle* mdb, qint64 fileSize, sqlite3* out, const ImportProgress& progress)
{
    ImportResult result;
    if (!mdb) {
        result.error = QStringLiteral("it cannot be opened as a Jet database");
        return result;
    }
    readNamesAsUtf16(mdb);
    struct HandleGuard {
        MdbHandle* h;
        ~HandleGuard() { mdb_close(h); }
    } guard{mdb};
    try {
        const JetPages pages(mdb, fileSize);
        PageMeter meter(fileSize / qMax<qint64>(mdb->fmt->pg_size, 1), progress);
        if (!mdb_read_catalog(mdb, MDB_ANY))
            throw damagedFile(QStringLiteral("its list of tables cannot be read"));
        const Catalogue catalogue = readingTable(kCatalogueName, [&] { return readCatalogue(TableReading{mdb, pages, nullptr}); });
        // A writable schema lets Jet tables take names that SQLite keeps for itself ("sqlite_..."),
        // but for those of its catalogue, which are stored apart (tablenames.h).
        exec(out, QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA locking_mode = EXCLUSIVE; "
                                 "PRAGMA writable_schema = ON; BEGIN"));
        for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (isUserTable(entry) && catalogue.objects.contains(quint32(entry->table_pg) & kObjectIdPage))
                readingTable(entry->object_name, [&] { importTable(TableReading{mdb, pages, &meter}, entry, out); });
        }
        importLinks(catalogue.links, out);
        exec(out, QStringLiteral("COMMIT"));
        result.ok = true;
    } catch (const LongValueTooLarge&) {
        result.error = QStringLiteral("a value of its catalogue is larger than the program reads");
        sqlite3_exec(out, "ROLLBACK", nullptr, nullptr, nullptr);
    } catch (const VbError& e) {
        // A full or failing disk under `out` is no fault of the Jet file.
        result.writeFailed = e.number() == err::PathFileAccessError;
        result.error = result.writeFailed ? sqliteMessage(out) : e.description();
        sqlite3_exec(out, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return result;
}

} // namespace

QString guidText(const unsigned char* b)
{
    static constexpr int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    QString text = QStringLiteral("{");
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += QLatin1Char('-');
        text += QStringLiteral("%1").arg(b[order[i]], 2, 16, QLatin1Char('0')).toUpper();
    }
    return text + QLatin1Char('}');
}

void setLongValueLimit(qint64 bytes)
{
    longValueLimit = bytes;
}

ImportResult importJetFile(const QString& jetPath, sqlite3* out, const ImportProgress& progress)
{
    const FileProbe probe = probeDatabaseFile(jetPath);
    if (probe.format == FileFormat::SQLite || probe.format == FileFormat::Other || !probe.problem.isEmpty())
        return ImportResult{false, probe.problem.isEmpty() ? QStringLiteral("is not a Jet database") : probe.problem};
    return importHandle(mdb_open(QFile::encodeName(jetPath).constData(), MDB_NOFLAGS), QFileInfo(jetPath).size(), out,
                        progress);
}

ImportResult importJetBytes(const QByteArray& bytes, sqlite3* out)
{
    const FileProbe probe = probeDatabaseBytes(bytes.left(64), bytes.size());
    if (probe.format == FileFormat::SQLite || probe.format == FileFormat::Other || !probe.problem.isEmpty())
        return ImportResult{false, probe.problem};
    QByteArray copy = bytes; // libmdb reads from a buffer it may keep
    return importHandle(mdb_open_buffer(copy.data(), size_t(copy.size()), MDB_NOFLAGS), copy.size(), out, {});
}

} // namespace nelbo::jet
