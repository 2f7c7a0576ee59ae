/*
 * Writes a new Jet 4 database page by page. JetWriter reserves page 0 for the header, writes page
 * 1's global usage map and gives each system table, then each added user table, a TableWriter with
 * its definition page reserved up front. Rows go through a TableWriter onto data pages, which are
 * written as they fill, and long values go to per-column pages through storeLongValue. commit adds
 * the catalogue rows to the first system table, finishes every table, writes its usage maps
 * through one MapWriter and then its definition, writes the header, and commits the file.
 * PageFile::allocate hands out page numbers in increasing order.
 */
#include "platform/jet/jetwriter.h"

#include "platform/jet/jetformat.h"
#include "platform/jet/jetpages.h"
#include "platform/jet/jetrow.h"
#include "platform/jet/jetsystem.h"
#include "platform/jet/jettabledef.h"
#include "platform/jet/sqlite.h"
#include "platform/jet/vbtext.h"
#include "platform/win/errnums.h"
#include "platform/win/runaside.h"
#include "platform/win/targetfile.h"
#include "platform/win/vberror.h"

#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace nelbo::jet {

namespace {

using namespace format;

constexpr quint32 kGlobalMapPage = 1;
// The owner a new Jet 4 database gives its global usage map page.
constexpr quint32 kGlobalMapOwner = 1;

VbError writeError(const QString& path, const QString& reason)
{
    // Failures to open, write and commit all take this one error number, with the reason given in
    // the text.
    return VbError(err::PathFileAccessError, QStringLiteral("The file %1 cannot be written: %2").arg(path, reason));
}

// The pages of the file being written; pages go to their place whenever they are done.
class PageFile {
public:
    // The QSaveFile writes aside, and the target is replaced only by commit. A failed open throws
    // at once.
    explicit PageFile(const QString& target) : m_saved(std::make_unique<QSaveFile>(target))
    {
        if (!m_saved->open(QIODevice::WriteOnly))
            throw writeError(target, m_saved->errorString());
    }
    explicit PageFile(TargetFile& file) : m_target(&file) {}

    // Allocating only reserves the number, so a reserved page may be written after pages numbered
    // above it.
    quint32 allocate() { return m_pages++; }
    void write(quint32 page, const QByteArray& bytes)
    {
        const qint64 at = qint64(page) * PageSize;
        if (m_target) {
            // A page that extends the file is appended, which sets the disk writing it early.
            if (at == m_target->size())
                m_target->write(bytes);
            else
                m_target->writeAt(at, bytes);
            return;
        }
        // Straight to the file at the page's place, so that a failure gives the system's reason.
        for (qint64 done = 0; done < bytes.size();) {
            // pwrite writes at the page's offset and loops over short writes. EINTR is retried,
            // and a write of zero bytes is reported as ENOSPC.
            const ssize_t written = ::pwrite(m_saved->handle(), bytes.constData() + done, size_t(bytes.size() - done),
                                             off_t(at + done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                throw writeError(m_saved->fileName(), QString::fromLocal8Bit(std::strerror(written < 0 ? errno : ENOSPC)));
            done += written;
        }
    }
    quint32 append(const QByteArray& bytes)
    {
        const quint32 page = allocate();
        write(page, bytes);
        return page;
    }
    void commit()
    {
        if (!m_saved)
            return; // the caller's file: the caller puts it in place
        // The commit syncs the whole file: the disk is waited for aside.
        bool committed = false;
        // commit's result is carried out of the lambda, and a false result throws with the
        // QSaveFile's reason.
        RunAside([this, &committed] { committed = m_saved->commit(); });
        if (!committed)
            throw writeError(m_saved->fileName(), m_saved->errorString());
    }

private:
    // Which constructor ran decides which of these two is set.
    std::unique_ptr<QSaveFile> m_saved; // replacing the target on commit, or
    TargetFile* m_target = nullptr;     // the caller's
    quint32 m_pages = 0;
};

// The pages of one long-value column: values of up to a page share pages; longer ones run over
// pages of their own, each part pointing at the next.
struct LongColumn {
    // The shared page for values of up to MaxRowSize bytes.
    DataPageBuilder page;
    quint32 pageNumber = 0; // of the page being filled (reserved when it starts)
    // Every page the column used, shared or its own, for its usage map.
    QList<quint32> pages;
};

class TableWriter : public LongValueSink {
public:
    TableWriter(PageFile& file, JetTable table, quint32 definitionPage)
        : m_file(file), m_table(std::move(table)), m_definitionPage(definitionPage), m_encoder(m_table)
    {
        // Data pages carry the definition page as their owner.
        m_page.reset(definitionPage);
        for (const JetColumn& c : m_table.columns)
            m_long.push_back(c.isLongValue() ? std::make_unique<LongColumn>() : nullptr);
    }

    const JetTable& table() const { return m_table; }

    void setTextSize(int column, int chars)
    {
        if (column < 0 || column >= m_table.columns.size() || m_table.columns[column].kind != Text || chars < 1 ||
            chars > kMaxTextChars)
            throw VbError(err::InvalidCall, QStringLiteral("Column %1 of %2 takes no text size of %3.")
                                                .arg(column)
                                                .arg(m_table.name)
                                                .arg(chars));
        JetColumn& text = m_table.columns[column];
        text.maxChars = chars;
        // Two bytes per character: a limit of 50 characters gives a length of 100.
        text.length = quint16(2 * chars);
    }
    quint32 definitionPage() const { return m_definitionPage; }

    // The encoder hands long values back through storeLongValue on this writer.
    void addRow(const QVariant* values) { place(m_encoder.encode(values, *this)); }

    RowEncoder& startRow()
    {
        m_encoder.begin();
        return m_encoder;
    }
    void addStartedRow() { place(m_encoder.finish(*this)); }
    void addEncodedRow(QByteArrayView row) { place(row); }

    void storeLongValue(int column, const QByteArray& bytes, quint32* flags, quint32* pointer) override
    {
        LongColumn& lc = *m_long[size_t(column)];
        // A small value becomes a row on the shared page, and its pointer names the page and the
        // row. The page number is reserved when the page starts, but the page is written only when
        // full or at finish.
        if (bytes.size() <= MaxRowSize) {
            if (lc.page.rowCount() > 0 && !lc.page.fits(bytes.size()))
                flushLongPage(lc);
            if (lc.page.rowCount() == 0) {
                lc.page.reset(kLongValueOwner);
                lc.pageNumber = m_file.allocate();
                lc.pages.append(lc.pageNumber);
            }
            *pointer = dataPointer(lc.pageNumber, lc.page.add(bytes.constData(), bytes.size()));
            *flags = LongValueSingle;
            return;
        }
        // Parts on consecutive pages of their own, each starting with the next part's pointer.
        const qsizetype parts = (bytes.size() + LongValueChunk - 1) / LongValueChunk;
        QList<quint32> numbers;
        for (qsizetype i = 0; i < parts; ++i)
            numbers.append(m_file.allocate());
        DataPageBuilder part;
        QByteArray row;
        for (qsizetype i = 0; i < parts; ++i) {
            const qsizetype size = qMin<qsizetype>(LongValueChunk, bytes.size() - i * LongValueChunk);
            row.resize(4 + size);
            // Each part's row starts with a pointer to row 0 of the next part's page, or 0 for the
            // last part.
            put32(row.data(), i + 1 < parts ? dataPointer(numbers[i + 1], 0) : 0);
            std::memcpy(row.data() + 4, bytes.constData() + i * LongValueChunk, size_t(size));
            part.reset(kLongValueOwner);
            part.add(row.constData(), row.size());
            m_file.write(numbers[i], part.page());
        }
        // A value in parts gets flags 0, unlike LongValueSingle.
        lc.pages.append(numbers);
        *pointer = dataPointer(numbers.first(), 0);
        *flags = 0;
    }

    // Writes the pages still being filled.
    void finish()
    {
        // Each flush resets its page to empty, so a second call writes nothing. commit calls this
        // twice for user tables.
        if (m_page.rowCount() > 0)
            flushDataPage();
        for (const auto& lc : m_long)
            if (lc && lc->page.rowCount() > 0)
                flushLongPage(*lc);
    }

    // The definition, given where its usage maps were put (writeMap stores one record).
    void writeDefinition(const std::function<quint32(const QList<quint32>&)>& writeMap)
    {
        // Records are stored in this order: used and free maps of the data pages, then each
        // long-value column's used and free maps. Each record's pointer goes into the definition.
        const quint32 used = writeMap(m_dataPages);
        const quint32 free = writeMap({});
        QList<LongColumnMaps> longMaps;
        for (int i = 0; i < m_table.columns.size(); ++i) {
            if (!m_long[size_t(i)])
                continue;
            QList<quint32> pages = m_long[size_t(i)]->pages;
            // Sorted so that the column's record is built from page numbers in increasing order.
            std::sort(pages.begin(), pages.end());
            longMaps.append({i, writeMap(pages), writeMap({})});
        }
        const QByteArray definition = tableDefinition(m_table, m_rows, used, free, longMaps);
        // The first page is the one reserved at the start. Any further pages are allocated now,
        // after every data page.
        QList<quint32> pages{m_definitionPage};
        for (int i = 1; i < tableDefinitionPageCount(definition.size()); ++i)
            pages.append(m_file.allocate());
        const QList<QByteArray> bytes = tableDefinitionPages(definition, pages);
        for (int i = 0; i < pages.size(); ++i)
            m_file.write(pages[i], bytes[i]);
    }

private:
    void place(QByteArrayView row)
    {
        // A full page is written out before the row starts a fresh one. m_rows is the count the
        // definition stores.
        if (!m_page.fits(row.size()))
            flushDataPage();
        m_page.add(row.constData(), row.size());
        ++m_rows;
    }

    void flushDataPage()
    {
        // append allocates as it writes, so data pages get numbers in the order they fill.
        m_dataPages.append(m_file.append(m_page.page()));
        m_page.reset(m_definitionPage);
    }

    void flushLongPage(LongColumn& lc)
    {
        m_file.write(lc.pageNumber, lc.page.page());
        lc.page.reset(kLongValueOwner);
    }

    PageFile& m_file;
    JetTable m_table;
    const quint32 m_definitionPage;
    RowEncoder m_encoder;
    DataPageBuilder m_page;
    QList<quint32> m_dataPages;
    quint32 m_rows = 0;
    std::vector<std::unique_ptr<LongColumn>> m_long; // per column; null for other kinds
};

// Usage map records, gathered on pages of their own.
class MapWriter {
public:
    explicit MapWriter(PageFile& file) : m_file(file) {}

    quint32 write(const QList<quint32>& pages)
    {
        // usageMapRecord may need pages of its own, which it writes through this callback before
        // the record's page.
        const QByteArray record =
            usageMapRecord(pages, [this](const QByteArray& mapPage) { return m_file.append(mapPage); });
        if (m_page.rowCount() > 0 && !m_page.fits(record.size()))
            flush();
        // Records share pages with owner 0. The returned pointer names the page and the record's
        // row.
        if (m_page.rowCount() == 0) {
            m_page.reset(0);
            m_pageNumber = m_file.allocate();
        }
        return dataPointer(m_pageNumber, m_page.add(record.constData(), record.size()));
    }

    void flush()
    {
        // This must follow the last write, or the last records' page is never written, and commit
        // calls it. Pages after a full one go through write.
        if (m_page.rowCount() > 0)
            m_file.write(m_pageNumber, m_page.page());
        m_page.reset(0);
    }

private:
    PageFile& m_file;
    DataPageBuilder m_page;
    quint32 m_pageNumber = 0;
};

// Page 1 as a new Jet 4 database has it: its global usage map, and a second, empty record.
QByteArray globalMapPage()
{
    // Two 69-byte records on one page owned by kGlobalMapOwner, and only the first record has bits
    // set.
    DataPageBuilder page;
    page.reset(kGlobalMapOwner);
    QByteArray record(69, '\0');
    record[5] = char(0xf8); // pages 3 to 7, then every page up to 511
    for (int i = 6; i < record.size(); ++i)
        record[i] = char(0xff);
    page.add(record.constData(), record.size());
    const QByteArray empty(69, '\0');
    page.add(empty.constData(), empty.size());
    return page.page();
}

} // namespace

// State shared by every JetWriter call. System tables sit apart from user tables, and only user
// tables are numbered for callers.
struct JetWriter::Impl {
    explicit Impl(const QString& target) : file(target) {}
    explicit Impl(TargetFile& target) : file(target) {}

    PageFile file;
    QDateTime created = QDateTime::currentDateTime();
    std::vector<std::unique_ptr<TableWriter>> system;
    std::vector<std::unique_ptr<TableWriter>> tables;
    QList<Link> links;
    bool committed = false;

    // Numbers follow the order of addTable, starting at 0. A number out of range throws
    // BadArgument.
    TableWriter& table(int number)
    {
        if (number < 0 || size_t(number) >= tables.size())
            throw VbError(jeterr::BadArgument, QStringLiteral("There is no table %1.").arg(number));
        return *tables[size_t(number)];
    }

    bool nameTaken(const QString& name) const
    {
        // The check ignores case across system tables, user tables and links, so "Orders" and
        // "ORDERS" clash.
        for (const auto* list : {&system, &tables})
            for (const auto& t : *list)
                if (t->table().name.compare(name, Qt::CaseInsensitive) == 0)
                    return true;
        for (const Link& l : links)
            if (l.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
};

JetWriter::JetWriter(const QString& target) : d(std::make_unique<Impl>(target))
{
    start();
}

JetWriter::JetWriter(TargetFile& file) : d(std::make_unique<Impl>(file))
{
    start();
}

void JetWriter::start()
{
    // Page 1 takes the global map, and the system tables' definition pages follow from page 2 in
    // systemTables order.
    d->file.allocate(); // the header, written last
    d->file.write(d->file.allocate(), globalMapPage());
    for (JetTable& table : systemTables())
        d->system.push_back(std::make_unique<TableWriter>(d->file, std::move(table), d->file.allocate()));
}

JetWriter::~JetWriter() = default;

void JetWriter::setCreated(const QDateTime& created)
{
    d->created = created;
}

int JetWriter::addTable(const QString& name, const QList<ColumnDef>& columns)
{
    // The name is checked against every table and link before layoutTable checks the name itself
    // and the columns.
    if (d->nameTaken(name))
        throw VbError(jeterr::TableExists, QStringLiteral("Table '%1' already exists.").arg(name));
    JetTable table = layoutTable(name, columns);
    d->tables.push_back(std::make_unique<TableWriter>(d->file, std::move(table), d->file.allocate()));
    return int(d->tables.size()) - 1;
}

void JetWriter::addRow(int table, const QVariant* values)
{
    d->table(table).addRow(values);
}

void JetWriter::addRow(int table, const QVariantList& values)
{
    TableWriter& writer = d->table(table);
    // This form checks the value count, while the pointer form takes one value per column as
    // given.
    if (values.size() != writer.table().columns.size())
        throw VbError(jeterr::BadArgument, QStringLiteral("A row of %1 values for the %2 columns of %3.")
                                               .arg(values.size())
                                               .arg(writer.table().columns.size())
                                               .arg(writer.table().name));
    writer.addRow(values.constData());
}

RowEncoder& JetWriter::startRow(int table)
{
    return d->table(table).startRow();
}

void JetWriter::addStartedRow(int table)
{
    d->table(table).addStartedRow();
}

const JetTable& JetWriter::layout(int table)
{
    // The reference lives as long as the writer, and setTextSize changes what it shows.
    return d->table(table).table();
}

void JetWriter::addEncodedRow(int table, QByteArrayView row)
{
    // The bytes are taken as a finished row: only whether they fit the page is checked.
    d->table(table).addEncodedRow(row);
}

void JetWriter::setTextSize(int table, int column, int chars)
{
    d->table(table).setTextSize(column, chars);
}

void JetWriter::addLink(const Link& link)
{
    if (!isValidJetName(link.name))
        throw VbError(3125, QStringLiteral("'%1' is not a valid name for a Jet table.").arg(link.name));
    if (d->nameTaken(link.name))
        throw VbError(err::LinkExists, QStringLiteral("Table '%1' already exists.").arg(link.name));
    d->links.append(link);
}

void JetWriter::commit()
{
    // A second call after a successful commit returns at once.
    if (d->committed)
        return;
    QList<UserTableEntry> userTables;
    for (const auto& t : d->tables) {
        // User tables are finished first, and each one's name and definition page go into its
        // catalogue entry.
        t->finish();
        userTables.append({t->table().name, t->definitionPage()});
    }
    // The first system table takes the catalogue rows: one per entry, for user tables and links
    // alike.
    TableWriter& objects = *d->system.front();
    for (const CatalogEntry& entry : catalogEntries(userTables, d->links))
        objects.addRow(catalogRow(entry, d->created).constData());
    MapWriter maps(d->file);
    // System tables, then user tables, write their maps and definitions through one MapWriter. For
    // user tables, finish writes nothing more here.
    for (const auto* list : {&d->system, &d->tables}) {
        for (const auto& t : *list) {
            t->finish();
            t->writeDefinition([&maps](const QList<quint32>& pages) { return maps.write(pages); });
        }
    }
    maps.flush();
    // The header, whose page was reserved first, is written once every other page is in place.
    d->file.write(0, headerPage(serialFromDate(d->created)));
    d->file.commit();
    d->committed = true;
}

} // namespace nelbo::jet
