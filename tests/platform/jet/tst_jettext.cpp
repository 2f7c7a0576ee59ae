// Stored Jet 4 texts decoded to UTF-8: plain two-byte texts, compressed ones that switch between
// one and two bytes a character, characters outside plain ASCII and surrogate pairs, whether the
// bytes come whole or in pieces (a long memo comes a page at a time).

#include "testsupport.h"

#include "platform/jet/jettext.h"

#include <QByteArray>

using namespace nelbo;
using namespace nelbo::jet;

namespace {

// The text of the bytes, fed to one decoder in pieces of `piece` bytes (all at once when 0).
QByteArray decoded(const QByteArray& bytes, qsizetype piece)
{
    JetTextDecoder decoder(true);
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype step = piece > 0 ? piece : qMax<qsizetype>(bytes.size(), 1);
    for (qsizetype at = 0; at < bytes.size(); at += step)
        decoder.feed(p + at, qMin(step, bytes.size() - at), out);
    decoder.finish(out);
    return QByteArray::fromStdString(out);
}

} // namespace

class tst_jettext : public QObject {
    Q_OBJECT

private slots:
    void decodes_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("two bytes a character") << QByteArray::fromHex("41006200") << QByteArray("Ab");
        QTest::newRow("a zero character kept") << QByteArray::fromHex("41000000e900") << QByteArray("A\0\xc3\xa9", 4);
        QTest::newRow("compressed, one byte a character") << QByteArray::fromHex("fffe48692e") << QByteArray("Hi.");
        QTest::newRow("compressed, a byte past ASCII") << QByteArray::fromHex("fffe41e942") << QByteArray("A\xc3\xa9" "B");
        QTest::newRow("compressed, switching to two bytes and back")
            << QByteArray::fromHex("fffe486900e90041000021") << QByteArray("Hi\xc3\xa9" "A!");
        QTest::newRow("compressed, a switch right after a switch")
            << QByteArray::fromHex("fffe00e90000004100") << QByteArray("\xc3\xa9" "A");
        QTest::newRow("compressed, two bytes at the end") << QByteArray::fromHex("fffe4100e900") << QByteArray("A\xc3\xa9");
        QTest::newRow("a surrogate pair between ASCII")
            << QByteArray::fromHex("41003dd800de4200") << QByteArray("A\xf0\x9f\x98\x80" "B");
        QTest::newRow("a high surrogate alone before ASCII")
            << QByteArray::fromHex("3dd84100") << QByteArray("\xef\xbf\xbd" "A");
        QTest::newRow("a high surrogate alone at the end") << QByteArray::fromHex("41003dd8") << QByteArray("A\xef\xbf\xbd");
        QTest::newRow("half a character left over") << QByteArray::fromHex("410042") << QByteArray("A");
    }
    void decodes()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, utf8);
        for (const qsizetype piece : {0, 1, 2, 3, 5})
            QVERIFY2(decoded(stored, piece) == utf8,
                     qPrintable(QStringLiteral("in pieces of %1: %2").arg(piece).arg(QString::fromLatin1(decoded(stored, piece).toHex()))));
    }
};

NELBO_TEST_MAIN(tst_jettext)
#include "tst_jettext.moc"
