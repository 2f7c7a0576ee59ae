// A dictionary's cache, read through the system's map of it for the whole run: an industry's
// name changed in it on the disk while the program runs, its times put back, is never shown by
// the industry picker's search: the file is read anew, or the search says it cannot be read.

#include "../refdata/dictfixture.h"
#include "cachedamage.h"
#include "testsupport.h"

#include "platform/grid/gridmodel.h"
#include "platform/grid/tdbgrid.h"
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
    QString m_industries; // the Jet file of the industries

private slots:
    // The sample disc's dictionaries, the industries' a Jet file, as start-up opens them.
    void initTestCase()
    {
        const QString disc = test::appDir() + QStringLiteral("/Auxil");
        QVERIFY(QFileInfo::exists(disc + QStringLiteral("/DD_NAICS2002.mdb")));
        const QString auxil = test::copyFolder(disc, m_folder.file(QStringLiteral("Auxil")), false);
        m_industries = auxil + QStringLiteral("/DD_NAICS2002.mdb");
        const QString staged = m_folder.file(QStringLiteral("industries.sqlite"));
        QVERIFY(QFile::rename(m_industries, staged));
        jet::writeJetCopy(staged, m_industries);
        test::ShellRecorder quiet;
        test::setEdition(test::Edition::First, auxil);
        test::loadReferenceData();
        QVERIFY(quiet.errors.isEmpty());
    }
    void cleanupTestCase() { CloseDictionaries(); }

    void aNameChangedOnTheDiskIsNeverShown()
    {
        test::ShellRecorder shell;
        const QString code = QStringLiteral("4541");
        const QStringList sound = industriesFound(code);
        QVERIFY(!sound.isEmpty());
        const QByteArray name = sound.first().section(QLatin1Char('|'), 0, 0).toUtf8();
        QVERIFY(name.size() > 4);
        QByteArray changed = name;
        changed[0] = changed[0] == 'X' ? 'Y' : 'X';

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
