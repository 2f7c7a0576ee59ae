#pragma once
// The pages of a Jet 4 file other than table definitions: the header page, data pages (rows of
// a table, or parts of long values), and the usage maps that list a table's pages.

#include <QByteArray>
#include <QList>
#include <functional>

namespace nelbo::jet {

// The owner that marks a data page as holding long values.
inline constexpr quint32 kLongValueOwner = 'L' | 'V' << 8 | 'A' << 16 | quint32('L') << 24;

// The database's first page: the format's name and version, code page 1252, the General sort
// order, no password and no encryption, and the creation time (a day serial).
QByteArray headerPage(double created);

// Fills one data page with rows, from the page's end towards its header.
class DataPageBuilder {
public:
    DataPageBuilder();
    // Empties the page for rows of `owner` (a table definition page, or kLongValueOwner).
    void reset(quint32 owner);
    bool fits(qsizetype rowSize) const;
    int rowCount() const { return m_rows; }
    // Adds a row that fits; gives its number on the page.
    int add(const char* row, qsizetype size);
    // The page as it goes into the file.
    const QByteArray& page();

private:
    QByteArray m_page;
    int m_rows = 0;
    int m_top = 0; // where the last row added starts
};

// A usage map record listing `pages` (ascending): the pages themselves when they lie within 512
// of each other, else pointers to map pages (each of 32,736 pages), which `writeMapPage` puts
// into the file and numbers. Throws VbError when a page lies past what a map can reach (2 GB).
QByteArray usageMapRecord(const QList<quint32>& pages, const std::function<quint32(const QByteArray&)>& writeMapPage);

} // namespace nelbo::jet
