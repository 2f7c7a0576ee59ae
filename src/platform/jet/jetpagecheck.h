#pragma once
// The import's checks of a Jet file's pages as it follows them. libmdb passes over pages and
// rows it cannot read with at most a warning, and the file would be read short: read through
// these checks, a damaged file is refused instead. A Jet page carries no sum of its bytes, so
// damage is found where it breaks what the file says of itself: each page a table's usage map
// lists is a data page of that table within the file, its rows lie in order within it, each
// row's columns lie within the row, a long value's pages are long-value pages that hold all of
// it, a table's definition names columns of some kind, and a table gives as many rows as its
// definition counts. Bytes changed inside a value, where every place stays whole, look like
// any other value.

#include <QString>
#include <mdbtools.h>
#include <vector>

namespace nelbo::jet {

// What is wrong with a table's pages, said of the table ("page 37 ..."); the import names
// the table and calls the file damaged.
struct JetPageFault {
    QString what;
};

// A row's bytes on a page read into one of the handle's buffers.
struct PageRow {
    const unsigned char* bytes = nullptr;
    int size = 0;
};

// Where a row lies in the handle's page buffer.
struct RowPlace {
    int start = 0;
    int size = 0;
};

// A row of a data page as the table lists it. Jet moves a row that grows and no longer fits to
// another page, leaving at its place a pointer to it; the moved copy's own place is marked to
// be passed over, as a deleted row's is, and when the row is deleted only its pointer is marked.
struct ListedRow {
    enum Kind {
        PassedOver, // a deleted row, or a moved copy, read through its pointer
        Here,       // read at `place`
        Moved,      // read where `movedTo` (page and row) points
    } kind = PassedOver;
    RowPlace place;
    quint32 movedTo = 0;
};

class JetPages {
public:
    // The pages of the open file of `fileSize` bytes.
    JetPages(MdbHandle* mdb, qint64 fileSize);

    // The table's definition pages, followed from its first: each a definition page.
    void checkDefinition(const MdbTableDef* table) const;
    // The table's columns as libmdb read them from its definition: each of a kind and named.
    void checkColumns(const MdbTableDef* table) const;
    // The data pages the table's usage map lists, ascending.
    std::vector<quint32> dataPages(const MdbTableDef* table) const;
    // Reads a page the table's usage map lists into the handle's page buffer: a data page of
    // the table whose rows lie in order within it. Gives its number of rows.
    int readDataPage(const MdbTableDef* table, quint32 page) const;
    // Whether the row at `start` (`size` bytes) of the page buffer, cracked into `fields` by
    // libmdb, lies whole in its place: its column count, null mask, table of variable columns
    // and every field's bytes.
    bool rowIsWhole(const MdbTableDef* table, int start, int size, const MdbField* fields) const;
    // Row `row` of data page `page`, the page readDataPage read last, as the table lists it.
    ListedRow listedRow(quint32 page, int row) const;
    // Reads into the handle's page buffer the page that the pointer of row `row` of `page`
    // names, and gives the moved row's place on it: a data page of the table, where the row is
    // marked as a moved copy. A pointer that leads anywhere else is the file's damage.
    RowPlace readMovedRow(const MdbTableDef* table, quint32 page, int row, quint32 movedTo) const;
    // The row of a long value's part that `pointer` (page and row) names, read into the
    // handle's second page buffer, on a page of long values.
    PageRow longValueRow(quint32 pointer) const;

private:
    // Whether the page in `buffer` holds `rows` rows whose places run in order from its end
    // towards its header, as its count of free bytes says.
    bool rowsInPlace(const unsigned char* buffer, int rows) const;
    // The place of row `row` of the page in `buffer`, whose rows are in place, and its flags.
    RowPlace rowPlace(const unsigned char* buffer, int row, int* flags) const;

    MdbHandle* m_mdb;
    quint32 m_pageCount;
    int m_pageSize;
    int m_rowCountAt;
};

} // namespace nelbo::jet
