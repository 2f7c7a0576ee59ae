// A dictionary's cache, read through the system's map of it for the whole run: an industry's
// name changed in it on the disk while the program runs, its times put back, is never shown by
// the industry picker's search: the file is read anew, or the search says it cannot be read.

#include "../refdata/dictfixture.h"
#include "cachedamage.h"
#include "testsupport.h"

#include "platform/grid/gridmodel.h"
#include "platform/grid/tdbgrid.h"
#include "platform/jet/fileformat.h"
#include "platform/jet/jetcache.h"
#include "platform/jet/sqlitetojet.h"
#include "refdata/dictionaries.h"
#include "search/frmindprod.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace nelbo;

namespace {

// The industries that the picker shows for the code typed, a line each.
QStringList industriesFound(const QString& code)
{
    frmIndProd picker;
    picker.optSearch[1]->setChecked(true);
    picker.txtProdInd->setText(code);
    picker.cmdGo_Click();
    const GridModel& model = *picker.TDBGrid2->gridModel();
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class TestMappedDictionary : public QObject {
    Q_OBJECT

    test::TempFolder m_folder;
    QString m_auxil;
    QString m_industries; // the Jet file of the industries

private slots:
    // The sample disc's dictionaries, the industries' a Jet file (on the disc of SQLite files,
    // made one).
    void initTestCase()
    {
        const QString disc = test::sampleDisc() + QStringLiteral("/Auxil");
        QVERIFY(QFileInfo::exists(disc + QStringLiteral("/DD_NAICS2002.mdb")));
        m_auxil = test::copyFolder(disc, m_folder.file(QStringLiteral("Auxil")), false);
        m_industries = m_auxil + QStringLiteral("/DD_NAICS2002.mdb");
        if (jet::probeDatabaseFile(m_industries).format == jet::FileFormat::SQLite) {
            const QString staged = m_folder.file(QStringLiteral("industries.sqlite"));
            QVERIFY(QFile::rename(m_industries, staged));
            jet::writeJetCopy(staged, m_industries);
        }
    }
    // Opened as start-up opens them, for each case: the pages a search read before stay in the
    // connection's memory, which a change on the disk does not reach.
    void init()
    {
        test::ShellRecorder quiet;
        test::setEdition(test::Edition::First, m_auxil);
        test::loadReferenceData();
        QVERIFY(quiet.errors.isEmpty());
    }
    void cleanup() { CloseDictionaries(); }

    // A letter changed (its first), one bit of it (its case), or one byte.
    void aNameChangedOnTheDiskIsNeverShown_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("changed");
        QTest::newRow("a letter") << "4541" << QByteArray("Electronic shopping and mail-order houses")
                                  << QByteArray("Xlectronic shopping and mail-order houses");
        QTest::newRow("one bit") << "44-45" << QByteArray("Retail trade") << QByteArray("Retail trAde");
        QTest::newRow("one byte") << "325" << QByteArray("Chemical manufacturing") << QByteArray("Chkmical manufacturing");
    }

    void aNameChangedOnTheDiskIsNeverShown()
    {
        QFETCH(QString, code);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, changed);
        test::ShellRecorder shell;
        const QStringList sound = industriesFound(code);
        QVERIFY2(!sound.filter(QString::fromUtf8(name)).isEmpty(), qPrintable(sound.join(QLatin1Char('\n'))));

        const test::CacheDamage cache(jet::jetCacheFile(m_industries));
        QVERIFY(cache.putReplaced(name, changed));
        const QStringList seen = industriesFound(code);
        QVERIFY2(seen.filter(QString::fromUtf8(changed)).isEmpty(), qPrintable(seen.join(QLatin1Char('\n'))));
        QVERIFY2(seen == sound || shell.descriptions.filter(m_industries).size() == 1,
                 qPrintable(shell.descriptions.join(QLatin1Char('\n'))));
        // The cache that held it is gone: the file is read anew.
        QFile cached(jet::jetCacheFile(m_industries));
        QVERIFY(cached.open(QIODevice::ReadOnly));
        QVERIFY(!cached.readAll().contains(changed));
    }
};

NELBO_TEST_MAIN(TestMappedDictionary)
#include "tst_mappeddictionary.moc"
