// A table whose copy in the cache was damaged on the disk, the file's times put back: the window
// shows the table's own rows, or shows the rows it cannot read as errors and says why, naming
// the file; never blank or other rows. A save of such rows fails rather than write them blank,
// and the next open reads the file anew.

#include "cachedamage.h"
#include "tablefixture.h"

#include "platform/grid/gridmodel.h"
#include "platform/grid/gridpreview.h"
#include "platform/grid/splitpane.h"
#include "platform/jet/jetcache.h"
#include "platform/jet/jetwriter.h"
#include "export/saveas.h"
#include "shell/statusline.h"
#include "tableview/gridsaver.h"

#include <QAction>
#include <QTableView>

using namespace nelbo;
using namespace nelbo::test;

namespace {

const QString Table = QStringLiteral("TL0200A1");
constexpr long Rows = 600;

// The first rows of the sample table as a Jet file whose GEO_ID is a memo: that of the row
// `longRow` (the last unless given) holds many lines, which the cache keeps on pages of their own.
bool writeTable(const QString& file, long longRow = Rows - 1)
{
    jet::ConnectionPtr sample = jet::Connection::create();
    sample->Open(sampleDataFile(Table), jet::adModeRead);
    auto source = jet::Recordset::create();
    source->Open(QStringLiteral("select * from ") + Table, sample, jet::adOpenStatic, jet::adLockReadOnly);
    QList<jet::ColumnDef> columns;
    for (int c = 0; c < source->fieldCount(); ++c) {
        const jet::Field field = source->field(c);
        columns.append(field.Name() == QLatin1String("GEO_ID") ? jet::ColumnDef{field.Name(), jet::adLongVarWChar}
                                                               : jet::ColumnDef{field.Name(), field.Type(), field.DefinedSize()});
    }
    QStringList lines;
    for (int i = 1; i <= 3000; ++i)
        lines << QStringLiteral("line%1").arg(i);
    jet::JetWriter writer(file);
    const int table = writer.addTable(Table, columns);
    for (long r = 0; r < Rows && !source->EOF(); ++r, source->MoveNext()) {
        QVariantList values;
        for (int c = 0; c < source->fieldCount(); ++c)
            values << (r == longRow && columns[c].name == QLatin1String("GEO_ID") ? lines.join(QLatin1Char('\n'))
                                                                                   : source->value(c));
        writer.addRow(table, values);
    }
    writer.commit();
    return QFileInfo::exists(file);
}

QTableView* rowsView(const frmGridView& w)
{
    QList<SplitPane*> panes = w.TDBGGridView->findChildren<SplitPane*>();
    std::sort(panes.begin(), panes.end(), [](SplitPane* a, SplitPane* b) { return a->x() < b->x(); });
    return panes.isEmpty() ? nullptr : panes.last()->view();
}

// The visible cells of a row as they are drawn.
QString shownRow(const frmGridView& w, int row)
{
    const TDBGrid& grid = *w.TDBGGridView;
    QStringList cells;
    for (int c = 0; c < grid.Columns().Count(); ++c)
        if (grid.Columns().Item(c).Visible())
            cells << grid.gridModel()->index(row, c).data().toString();
    return cells.join(QLatin1Char('|'));
}

// What the window shows: its number of rows, then each row.
QStringList shown(const frmGridView& w)
{
    QStringList lines{w.MaxRow()};
    for (int r = 0; r < w.TDBGGridView->gridModel()->rowCount(); ++r)
        lines << shownRow(w, r);
    QCoreApplication::processEvents(); // what the reading had to say
    return lines;
}

// Whether each cell of the row shows that it cannot be read.
bool shownAsErrors(const QString& row)
{
    const QStringList cells = row.split(QLatin1Char('|'));
    return std::all_of(cells.begin(), cells.end(), [](const QString& cell) { return cell == GridModel::UnreadableText; });
}

// Whether every line that differs from the whole table's shows its cells as errors.
QString shownWithoutAWord(const QStringList& seen, const QStringList& whole)
{
    if (seen.size() != whole.size() || seen.value(0) != whole.value(0))
        return QStringLiteral("rows %1 of %2").arg(seen.value(0), whole.value(0));
    for (qsizetype i = 1; i < seen.size(); ++i)
        if (seen[i] != whole[i] && !shownAsErrors(seen[i]))
            return QStringLiteral("row %1: %2").arg(i).arg(seen[i].left(200));
    return {};
}

} // namespace

class TestDamagedCache : public QObject {
    Q_OBJECT

    TableWindowFixture m_fixture;
    std::unique_ptr<TempFolder> m_folder;
    QString m_file;
    QStringList m_whole;

    QPointer<frmGridView> open()
    {
        QPointer<frmGridView> w = openSampleWindow(m_file);
        settle();
        return w;
    }

    // The table in a window, then the first page of its long code damaged.
    QPointer<frmGridView> openThenDamageTheLongCode()
    {
        CacheDamage cache(jet::jetCacheFile(m_file));
        const QList<qint64> pages = cache.pages(Table, "overflow");
        QPointer<frmGridView> w = open();
        if (pages.isEmpty() || !cache.put(pages.first()))
            closeWindow(w);
        return w;
    }

    // The errors said since the test began that name the file.
    qsizetype errorsNamingTheFile()
    {
        return m_fixture.shell().descriptions.filter(m_file).size();
    }

private slots:
    void initTestCase()
    {
        if (!m_fixture.load())
            QSKIP("the sample disc has not been built");
        m_folder = std::make_unique<TempFolder>();
        m_file = m_folder->file(Table + QStringLiteral(".mdb"));
        QVERIFY(writeTable(m_file));
    }
    void init()
    {
        m_fixture.start();
        QDir(jet::cacheFolder()).removeRecursively();
        QPointer<frmGridView> w = open();
        QVERIFY(w && !w->Cancelled());
        m_whole = shown(*w);
        QCOMPARE(m_whole.value(0), QString::number(Rows));
        closeWindow(w);
    }
    void cleanup() { QCOMPARE(m_fixture.finish(), QStringList()); }
    void cleanupTestCase() { m_fixture.unload(); }

    // Damaged before the table is opened, anywhere in a page: a page of its rows is read again
    // from the Jet file at the open, unseen; a page of the long code shows that row's cells as
    // errors and says why.
    void damagedBeforeTheOpen_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::newRow("each page of rows") << QByteArray("leaf");
        QTest::newRow("each page of a long code") << QByteArray("overflow");
    }
    void damagedBeforeTheOpen()
    {
        QFETCH(QByteArray, kind);
        CacheDamage cache(jet::jetCacheFile(m_file));
        const QList<qint64> pages = cache.pages(Table, kind.constData());
        QVERIFY(pages.size() >= 3);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const qint64 page = pages[i];
            const PagePart part = nthPagePart(i);
            const QString where = QStringLiteral("page %1, %2: ").arg(page).arg(QLatin1String(pagePartName(part)));
            QVERIFY(cache.put(page, part));
            const qsizetype said = errorsNamingTheFile();
            QPointer<frmGridView> w = open();
            QVERIFY2(w && !w->Cancelled(), qPrintable(where + m_fixture.shell().descriptions.join(QLatin1Char('/'))));
            const QStringList seen = shown(*w);
            closeWindow(w);
            QVERIFY2(shownWithoutAWord(seen, m_whole).isEmpty(), qPrintable(where + shownWithoutAWord(seen, m_whole)));
            QCOMPARE(errorsNamingTheFile() - said, seen == m_whole ? 0 : 1);
            // Read anew: the next open shows the whole table.
            w = open();
            QCOMPARE(shown(*w), m_whole);
            closeWindow(w);
            QVERIFY(cache.put());
        }
    }

    // A first row that cannot be read, damaged before the open: the open says so in one
    // message box naming the file, though the window binds and paints the rows twice.
    void oneBoxAtTheOpen()
    {
        const TempFolder folder;
        const QString file = folder.file(Table + QStringLiteral(".mdb"));
        QVERIFY(writeTable(file, 0));
        InstallShellHooks(); // errors in message boxes, as the program shows them
        DialogResponder& responder = DialogResponder::instance();
        responder.answerAnyWith([](const DialogRequest&) { return DialogReply{}; });
        CacheDamage cache(jet::jetCacheFile(file));
        const QList<qint64> pages = cache.pages(Table, "overflow");
        QVERIFY(!pages.isEmpty());
        QVERIFY(cache.put(pages.first()));
        QPointer<frmGridView> w = openSampleWindow(file);
        settle();
        QVERIFY(w && !w->Cancelled());
        QVERIFY(shownAsErrors(shownRow(*w, 0)));
        closeWindow(w);
        QStringList boxes;
        for (const DialogResponder::Shown& box : responder.shown())
            boxes << box.prompt;
        QCOMPARE(boxes.filter(file).size(), 1);
        QCOMPARE(boxes.size(), 1);
    }

    // Damaged while the table is open: going to the rows that were not read yet shows them as
    // errors, and says why once.
    void damagedWhileOpenThenScrolledTo()
    {
        QPointer<frmGridView> w = openThenDamageTheLongCode();
        QVERIFY(w);
        QTableView* view = rowsView(*w);
        QVERIFY(view);
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        view->viewport()->grab();
        settle();
        // The table's current row follows, as it does to any row.
        QCOMPARE(view->currentIndex().row(), int(Rows - 1));
        QCOMPARE(w->state().rsData->AbsolutePosition(), Rows);
        QVERIFY2(shownAsErrors(shownRow(*w, int(Rows - 1))), qPrintable(shownRow(*w, int(Rows - 1)).left(200)));
        QCOMPARE(errorsNamingTheFile(), 1);
        view->viewport()->grab();
        settle();
        QCOMPARE(errorsNamingTheFile(), 1);
        closeWindow(w);
    }

    // The print preview draws rows that cannot be read as errors, as the screen does.
    void aPreviewShowsRowsThatCannotBeReadAsErrors()
    {
        QPointer<frmGridView> w = openThenDamageTheLongCode();
        QVERIFY(w);
        bool drawn = false;
        DialogResponder::instance().answer(DialogKind::Modal, [&drawn](const DialogRequest& request) {
            auto* preview = qobject_cast<GridPreview*>(request.dialog);
            if (preview) {
                preview->action(QStringLiteral("Last"))->trigger();
                drawn = !preview->renderPage(preview->currentPage(), QSize(425, 550)).isNull();
            }
            DialogReply reply;
            reply.accepted = false;
            return reply;
        });
        w->mnuFilePrintPreview_Click();
        settle();
        QVERIFY(drawn);
        QCOMPARE(errorsNamingTheFile(), 1);
        closeWindow(w);
    }

    // A save of rows that cannot be read fails, saying why once the save is at rest, and writes
    // no blank rows.
    void aSaveOfRowsThatCannotBeReadFails()
    {
        QPointer<frmGridView> w = openThenDamageTheLongCode();
        QVERIFY(w);
        InstallGridSaver();
        const QString saved = m_folder->file(QStringLiteral("saved.csv"));
        DialogResponder::instance().answerText(DialogKind::SaveFile, saved);
        // The errors in their box, as the program shows them.
        const auto recorded = shellHooks().showError;
        shellHooks().showError = [recorded](long number, const QString& description) {
            recorded(number, description);
            MsgBox(ErrorBoxText(number, description));
        };
        QStringList stopKeyAtTheBoxes;
        DialogResponder::instance().answerAnyWith([&](const DialogRequest& r) {
            if (r.prompt.contains(m_file))
                stopKeyAtTheBoxes << (w->toolButton(QStringLiteral("Stop"))->isVisible() ? "shown" : "hidden");
            return DialogReply{};
        });
        w->mnuFileSaveAs_Click();
        settle();
        QVERIFY2(errorsNamingTheFile() >= 1, qPrintable(m_fixture.shell().descriptions.join(QLatin1Char('/'))));
        QCOMPARE(stopKeyAtTheBoxes.filter(QStringLiteral("shown")), QStringList());
        QVERIFY(!QFileInfo::exists(saved));
        GridSaver = GridSaverHooks();
        closeWindow(w);
    }
};

NELBO_TEST_MAIN(TestDamagedCache)
#include "tst_damagedcache.moc"
