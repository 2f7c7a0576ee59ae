// The sum each cache page carries finds every change of one bit, of one byte, and every burst of
// changed bits up to 32 long, in a real page of rows, by every way the processor can take to
// it; the ways agree with each other and with the published values. A figure whose cache page
// had one bit changed on the disk, the file's times put back, is never printed.

#include "cachedamage.h"
#include "cachefixture.h"
#include "fixture.h"

#include "platform/jet/crc32c.h"
#include "platform/jet/pagesums.h"
#include "platform/jet/sqlitetojet.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <set>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// What a page's check and each way's sum of the whole page make of changed copies of it: the
// changes that none of them sees.
class ChangeWatch {
public:
    explicit ChangeWatch(const QByteArray& page)
    {
        for (const jet::Crc32cWay& way : m_ways)
            m_sums << way.sum(page.constData(), std::size_t(page.size()));
    }

    void check(const QByteArray& changed, const QString& what)
    {
        ++m_checked;
        if (jet::pageSumHolds(changed.constData(), int(changed.size())))
            m_missed << what + QStringLiteral(" (the page's check)");
        for (size_t i = 0; i < m_ways.size(); ++i)
            if (m_ways[i].sum(changed.constData(), std::size_t(changed.size())) == m_sums[qsizetype(i)])
                m_missed << what + QStringLiteral(" (") + QLatin1String(m_ways[i].name) + QLatin1Char(')');
    }

    // Every change was seen; else how many were not, and the first of them.
    bool allSeen() const { return m_missed.isEmpty(); }
    QString report() const
    {
        return QStringLiteral("%1 missed of %2 changes, among them:\n").arg(m_missed.size()).arg(m_checked) +
               m_missed.mid(0, 10).join(QLatin1Char('\n'));
    }

private:
    const std::vector<jet::Crc32cWay> m_ways = jet::crc32cWays();
    QList<quint32> m_sums; // of the page as it was, a way each
    QStringList m_missed;
    qsizetype m_checked = 0;
};

// The page with the bits from `firstBit` (the lowest of its byte first) changed where `pattern`
// has a 1, for `length` bits.
QByteArray withBurst(QByteArray page, qint64 firstBit, int length, quint32 pattern)
{
    for (int i = 0; i < length; ++i)
        if (pattern >> i & 1) {
            const qint64 bit = firstBit + i;
            page[bit / 8] = char(page[bit / 8] ^ (1 << (bit % 8)));
        }
    return page;
}

} // namespace

class tst_pagesums : public QObject {
    Q_OBJECT

    TempFolder m_folder;
    QByteArray m_page; // a page of rows of the industries' cache file, as it was written

private slots:
    // The sample disc's industries as a Jet file, read into the cache: the first page of rows.
    void initTestCase()
    {
        const QString sample = appDir() + QStringLiteral("/Auxil/DD_NAICS2002.mdb");
        QVERIFY(QFileInfo::exists(sample));
        const QString industries = m_folder.file(QStringLiteral("DD_NAICS2002.mdb"));
        jet::writeJetCopy(sample, industries);
        QVERIFY(firstValue(industries, QStringLiteral("select count(*) from DD_NAICS2002")).toInt() > 100);
        const CacheDamage cache(jet::jetCacheFile(industries));
        const QList<qint64> pages = cache.pages(QStringLiteral("DD_NAICS2002"), "leaf");
        QVERIFY(!pages.isEmpty());
        m_page = cache.page(pages.first());
        QVERIFY(m_page.size() >= 512);
        QVERIFY(jet::pageSumHolds(m_page.constData(), int(m_page.size())));
    }

    void everyWayGivesThePublishedValues_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint32>("sum");
        QByteArray rising(32, 0), falling(32, 0);
        for (int i = 0; i < 32; ++i) {
            rising[i] = char(i);
            falling[i] = char(31 - i);
        }
        QTest::newRow("nothing") << QByteArray() << 0x00000000u;
        QTest::newRow("123456789") << QByteArray("123456789") << 0xE3069283u;
        QTest::newRow("32 bytes of zeros") << QByteArray(32, 0) << 0x8A9136AAu;
        QTest::newRow("32 bytes of ones") << QByteArray(32, char(0xFF)) << 0x62A8AB43u;
        QTest::newRow("0 to 31") << rising << 0x46DD794Eu;
        QTest::newRow("31 to 0") << falling << 0x113FDB5Cu;
    }

    void everyWayGivesThePublishedValues()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(quint32, sum);
        QCOMPARE(jet::crc32c(bytes.constData(), std::size_t(bytes.size())), sum);
        for (const jet::Crc32cWay& way : jet::crc32cWays())
            QVERIFY2(way.sum(bytes.constData(), std::size_t(bytes.size())) == sum, way.name);
    }

    // Every length up to a few blocks of each size the ways part the bytes into, then page sizes
    // and more, from each place in a word.
    void everyWayGivesTheSameSum()
    {
        QByteArray bytes(3 * 65536 + 8, Qt::Uninitialized);
        QRandomGenerator random(55);
        for (char& byte : bytes)
            byte = char(random.generate());
        QList<qsizetype> lengths;
        for (qsizetype length = 0; length <= 3 * 1360 + 64; ++length)
            lengths << length;
        lengths << 4092 << 4096 << 8192 << 65532 << 65536 << 3 * 65536;
        const std::vector<jet::Crc32cWay> ways = jet::crc32cWays();
        for (const qsizetype length : lengths)
            for (int start = 0; start < 8; ++start) {
                const char* from = bytes.constData() + start;
                const quint32 byTables = ways.front().sum(from, std::size_t(length));
                for (const jet::Crc32cWay& way : ways)
                    if (way.sum(from, std::size_t(length)) != byTables)
                        QFAIL(qPrintable(QStringLiteral("%1 bytes from %2: %3 gives another sum than the tables")
                                             .arg(length)
                                             .arg(start)
                                             .arg(QLatin1String(way.name))));
            }
    }

    // Each bit of the page changed alone, its sum's too.
    void everyChangeOfOneBitIsFound()
    {
        ChangeWatch watch(m_page);
        for (qint64 bit = 0; bit < m_page.size() * 8; ++bit)
            watch.check(withBurst(m_page, bit, 1, 1), QStringLiteral("bit %1").arg(bit));
        QVERIFY2(watch.allSeen(), qPrintable(watch.report()));
    }

    // Every other value of a byte, at the page's first and last bytes, about word and block
    // edges, in its sum, and at a spread between.
    void everyChangeOfOneByteIsFound()
    {
        const qsizetype size = m_page.size(), sumAt = size - jet::kPageSumBytes;
        QList<qsizetype> offsets{0, 1, 6, 7, 8, 9, 15, 16, 63, 64, 167, 168, 1359, 1360, size / 2, sumAt - 1, sumAt, size - 1};
        for (qsizetype at = 251; at < size; at += 251)
            offsets << at;
        ChangeWatch watch(m_page);
        for (const qsizetype at : offsets)
            for (int change = 1; change < 256; ++change) {
                QByteArray changed = m_page;
                changed[at] = char(changed[at] ^ change);
                watch.check(changed, QStringLiteral("byte %1 ^ %2").arg(at).arg(change));
            }
        QVERIFY2(watch.allSeen(), qPrintable(watch.report()));
    }

    // Bursts of 2 to 32 bits, their first and last changed, the bits between all changed, every
    // other or at random, at the page's ends, across words and its sum's edge, and a spread.
    void everyBurstUpTo32BitsIsFound()
    {
        const qint64 bits = m_page.size() * 8, sumBit = (m_page.size() - jet::kPageSumBytes) * 8;
        QRandomGenerator random(32);
        ChangeWatch watch(m_page);
        for (int length = 2; length <= 32; ++length) {
            const quint32 ends = 1u | 1u << (length - 1), all = quint32((1ull << length) - 1);
            const std::set<quint32> patterns{all, (0x55555555u & all) | ends, (random.generate() & all) | ends,
                                             (random.generate() & all) | ends};
            QList<qint64> starts{0, 1, 59, 60, 61, 62, 63, 64, sumBit - length / 2, sumBit - length, bits - length};
            for (qint64 start = 997; start + length <= bits; start += 997)
                starts << start;
            for (const qint64 start : starts)
                for (const quint32 pattern : patterns)
                    watch.check(withBurst(m_page, start, length, pattern),
                                QStringLiteral("%1 bits from bit %2, %3").arg(length).arg(start).arg(pattern, 0, 2));
        }
        QVERIFY2(watch.allSeen(), qPrintable(watch.report()));
    }

    // A page of zeros, as a hole a crash leaves in a file, is no page of the file.
    void aPageOfZerosDoesNotHold()
    {
        for (int size = 512; size <= 65536; size *= 2)
            QVERIFY2(!jet::pageSumHolds(QByteArray(size, 0).constData(), size), qPrintable(QString::number(size)));
    }

    // The layer's CSV printer on a Jet file whose figures (36.8 each, each row's at another place
    // in its page) had one bit changed in the cache, one at a time, the file's times put back:
    // it prints the figures as they are, or fails naming the file; never the changed figure.
    void aFigureWithOneBitChangedIsNeverPrinted()
    {
        const QString staged = m_folder.file(QStringLiteral("figures.sqlite"));
        const QString file = m_folder.file(QStringLiteral("figures.mdb"));
        {
            auto conn = createDatabase(staged);
            conn->Execute(QStringLiteral("create table Figures (Name text(50), Amount double)"));
            for (int i = 1; i <= 48; ++i)
                conn->Execute(QStringLiteral("insert into Figures values ('%1', 36.8)").arg(QString(i % 17 + 1, QLatin1Char('n'))));
        }
        jet::writeJetCopy(staged, file);
        const ProgramRun sound = runProgram(jetcsvProgram(), {file, QStringLiteral("Figures")});
        QVERIFY2(sound.exitCode == 0 && sound.output.count("36.8\n") == 48, qPrintable(sound.report()));

        const FileAsTaken cache(jet::jetCacheFile(file));
        QVERIFY(cache.taken());
        // As the cache holds it: eight bytes, the highest first.
        QByteArray figure(8, 0);
        qToBigEndian(36.8, figure.data());
        qsizetype at = -1;
        int changes = 0;
        while ((at = cache.bytes().indexOf(figure, at + 1)) >= 0) {
            ++changes;
            QByteArray changed = cache.bytes();
            changed[at + 6] = char(changed[at + 6] ^ 0x80); // 36.8 becomes 36.8000000002328
            QVERIFY(cache.write(changed));
            const ProgramRun run = runProgram(jetcsvProgram(), {file, QStringLiteral("Figures")});
            const QString where = QStringLiteral("the figure at byte %1: ").arg(at);
            QVERIFY2(!run.output.contains("36.8000000002328"), qPrintable(where + run.report()));
            if (run.exitCode == 0)
                QVERIFY2(run.output == sound.output, qPrintable(where + run.report()));
            else
                QVERIFY2(QString::fromUtf8(run.errors).contains(file), qPrintable(where + run.report()));
        }
        QCOMPARE(changes, 48);
        const ProgramRun after = runProgram(jetcsvProgram(), {file, QStringLiteral("Figures")});
        QVERIFY2(after.exitCode == 0 && after.output == sound.output, qPrintable(after.report()));
    }
};

NELBO_TEST_MAIN(tst_pagesums)
#include "tst_pagesums.moc"
