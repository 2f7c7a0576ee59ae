#pragma once
// A cache file damaged as a failing disk leaves it: bytes of a page changed behind SQLite's
// back, anywhere in the page, and the file's times put back as they were, so that nothing but
// its bytes says it changed.

#include "filebytes.h"

#include "platform/jet/pagesums.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <iterator>

#include <sqlite3.h>

namespace nelbo::test {

// Where in a page the damage lands. The last bytes of a cache page hold its sum: the last
// bytes damaged are those of the page's content before it, and the single byte is the last of
// them, one bit turned, the least that a sum must see.
enum class PagePart { FirstBytes, Middle, LastBytes, OneByte };
inline constexpr PagePart kPageParts[] = {PagePart::FirstBytes, PagePart::Middle, PagePart::LastBytes, PagePart::OneByte};

inline const char* pagePartName(PagePart part)
{
    switch (part) {
    case PagePart::FirstBytes:
        return "its first bytes";
    case PagePart::Middle:
        return "its middle";
    case PagePart::LastBytes:
        return "its last bytes";
    case PagePart::OneByte:
        return "one byte";
    }
    return "";
}

// The part of the page that the n-th damage of a run takes, so that a run over a few pages
// damages each part.
inline PagePart nthPagePart(qsizetype n)
{
    return kPageParts[n % qsizetype(std::size(kPageParts))];
}

class CacheDamage {
public:
    // Takes the cache file's bytes and times as they are now, sound.
    explicit CacheDamage(const QString& cacheFile) : m_file(cacheFile) {}

    // The pages of one kind ("leaf", "overflow") that hold the table's rows, in the table's order.
    QList<qint64> pages(const QString& table, const char* kind) const
    {
        QList<qint64> found;
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_open_v2(m_file.encodedPath().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = ? ORDER BY path", -1, &st,
                               nullptr) == SQLITE_OK) {
            const QByteArray name = table.toUtf8();
            sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, kind, -1, SQLITE_STATIC);
            while (sqlite3_step(st) == SQLITE_ROW)
                found << sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
        sqlite3_close_v2(db);
        return found;
    }

    // The sound file with the part of the page damaged (page 0: none), its times put back.
    bool put(qint64 page = 0, PagePart part = PagePart::Middle) const
    {
        if (!m_file.taken())
            return false;
        QByteArray bytes = m_file.bytes();
        if (page > 0) {
            const qint64 pageSize = this->pageSize();
            constexpr qint64 sumBytes = jet::kPageSumBytes, span = 64;
            qint64 from = 0, count = span;
            switch (part) {
            case PagePart::FirstBytes:
                break;
            case PagePart::Middle:
                from = (pageSize - span) / 2;
                break;
            case PagePart::LastBytes:
                from = pageSize - sumBytes - span;
                break;
            case PagePart::OneByte:
                from = pageSize - sumBytes - 1;
                count = 1;
                break;
            }
            const qint64 at = (page - 1) * pageSize + from;
            if (at + count > bytes.size())
                return false;
            // Every byte changed: 0xFF over bytes that were 0xFF would change nothing.
            for (qint64 i = at; i < at + count; ++i)
                bytes[i] = char(count == 1 ? bytes[i] ^ 0x01 : bytes[i] ^ 0xFF);
        }
        return m_file.write(bytes);
    }

    // The sound file with the first `text` in it changed to `with`, of the same length, as an
    // edit of it on the disk leaves it, its times put back; false where the text is not there.
    bool putReplaced(const QByteArray& text, const QByteArray& with) const
    {
        const qsizetype at = m_file.bytes().indexOf(text);
        if (text.size() != with.size() || at < 0)
            return false;
        return m_file.write(QByteArray(m_file.bytes()).replace(at, with.size(), with));
    }

    // The page (numbered from 1) as it was taken.
    QByteArray page(qint64 page) const { return m_file.bytes().mid((page - 1) * pageSize(), pageSize()); }

private:
    qint64 pageSize() const
    {
        const QByteArray& bytes = m_file.bytes();
        return bytes.size() < 18 ? 0 : qint64(quint8(bytes[16])) << 8 | quint8(bytes[17]);
    }

    FileAsTaken m_file;
};

} // namespace nelbo::test
