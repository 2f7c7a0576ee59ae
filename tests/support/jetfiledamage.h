#pragma once
// A Jet file damaged as a failing disk leaves it: bytes of its pages overwritten anywhere in a
// page, or its end cut off, behind the program's back, and the file's times put back as they
// were, so that nothing but its bytes says it changed. The pages to damage are found by what
// they hold.

#include "filebytes.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QString>

#include <mdbtools.h>
#include <optional>

namespace nelbo::test {

// What overwrites the bytes: all bits set, all clear, or noise (the same for the same page).
enum class Fill { Ones, Zeros, Noise };

// `length` bytes from `offset` of a page (from its end when `offset` is negative).
struct Overwrite {
    qint64 page;
    int offset;
    int length;
    Fill fill;
};

class JetFileDamage {
public:
    // The kinds of page, by their first byte.
    static constexpr quint8 DataPage = 0x01;
    static constexpr quint8 DefinitionPage = 0x02;
    static constexpr quint8 UsageMapPage = 0x05;
    // The owner (bytes 4 to 7) of a data page that holds long values.
    static constexpr quint32 LongValues = 'L' | 'V' << 8 | 'A' << 16 | quint32('L') << 24;

    // Takes the Jet file's bytes and times as they are now, sound.
    explicit JetFileDamage(const QString& jetFile) : m_file(jetFile)
    {
        m_pageSize = sound().size() > 0x14 && sound()[0x14] == 0 ? 2048 : 4096;
    }

    bool taken() const { return m_file.taken(); }
    bool isJet() const { return sound().mid(4, 15) == "Standard Jet DB"; }
    int pageSize() const { return m_pageSize; }
    qint64 pageCount() const { return sound().size() / m_pageSize; }

    // The pages of a kind, with the owner given when one is, in the file's order.
    QList<qint64> pages(quint8 kind, std::optional<quint32> owner = {}) const
    {
        QList<qint64> found;
        for (qint64 page = 1; page < pageCount(); ++page)
            if (quint8(sound()[page * m_pageSize]) == kind && (!owner || word32(page * m_pageSize + 4) == *owner))
                found << page;
        return found;
    }

    // The first definition page of the table named, as the file's catalogue gives it; 0 when
    // there is none.
    quint32 definitionPage(const QString& table) const
    {
        quint32 page = 0;
        if (MdbHandle* mdb = mdb_open(m_file.encodedPath().constData(), MDB_NOFLAGS)) {
            if (mdb_read_catalog(mdb, MDB_TABLE))
                if (MdbCatalogEntry* entry = mdb_get_catalogentry_by_name(mdb, table.toUtf8().constData()))
                    page = quint32(entry->table_pg);
            mdb_close(mdb);
        }
        return page;
    }

    // Where each row of a data page begins, from its first row (at the page's end) on.
    QList<int> rowStarts(qint64 page) const
    {
        const int countAt = m_pageSize == 2048 ? 8 : 12;
        const qint64 at = page * m_pageSize;
        QList<int> starts;
        for (int row = 0; row < int(word16(at + countAt)); ++row)
            starts << (word16(at + countAt + 2 + 2 * row) & 0x1fff);
        return starts;
    }

    // The page that holds the table's usage map (Jet 4): where its definition points at it.
    qint64 usageMapHolder(const QString& table) const
    {
        constexpr int kUsageMapPointer = 55;
        const quint32 definition = definitionPage(table);
        return definition == 0 ? 0 : word32(definition * m_pageSize + kUsageMapPointer) >> 8;
    }

    // The sound file with the bytes overwritten, its times put back.
    bool put(const QList<Overwrite>& overwrites) const
    {
        QByteArray bytes = sound();
        for (const Overwrite& o : overwrites) {
            const qint64 at = o.page * m_pageSize + (o.offset < 0 ? m_pageSize + o.offset : o.offset);
            QRandomGenerator noise(quint32(o.page));
            for (qint64 i = at; i < at + o.length && i < bytes.size(); ++i)
                bytes[i] = o.fill == Fill::Ones ? char(0xff) : o.fill == Fill::Zeros ? char(0) : char(noise.generate());
        }
        return m_file.write(bytes);
    }

    // The sound file's first `bytes` bytes only, its times put back.
    bool cut(qint64 bytes) const { return m_file.write(sound().left(bytes)); }

private:
    quint16 word16(qint64 at) const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(sound().constData()) + at;
        return quint16(p[0] | p[1] << 8);
    }

    quint32 word32(qint64 at) const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(sound().constData()) + at;
        return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    }

    const QByteArray& sound() const { return m_file.bytes(); }

    FileAsTaken m_file;
    int m_pageSize = 4096;
};

} // namespace nelbo::test
