// A table window opened in the main window, as the user first sees it: the cells paint once
// their columns are fitted to the rows, in rows as tall as the program's font needs.

#include "tablefixture.h"

#include "shell/mainform.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// The widths of the columns a grid's cells show, at each paint of the cells.
class CellPaints : public QObject {
public:
    // One entry per recorded paint of a grid's cell viewport, in paint order; each entry lists the
    // visible column widths left to right. The test compares the first entry with the layout at
    // the end.
    QList<QList<int>> widths;

    // The filter is installed on the application, so it sees every object's events. It records
    // only a Paint sent to a QTableView's viewport when that view sits somewhere inside a TDBGrid.
    // It returns false, so the paint itself always goes ahead.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* view = watched->parent() ? qobject_cast<QTableView*>(watched->parent()) : nullptr;
        if (event->type() == QEvent::Paint && view && view->viewport() == watched && inGrid(view))
            widths << shownWidths(*view);
        return false;
    }
    // Walks the header by visual position and maps each position to its logical section, so hidden
    // sections drop out and the order is what the user sees, not the model's column order.
    static QList<int> shownWidths(const QTableView& view)
    {
        QList<int> shown;
        const QHeaderView* heads = view.horizontalHeader();
        for (int v = 0; v < heads->count(); ++v)
            if (!heads->isSectionHidden(heads->logicalIndex(v)))
                shown << heads->sectionSize(heads->logicalIndex(v));
        return shown;
    }

private:
    // Climbs the parent chain up to the root, so a table view nested at any depth under a TDBGrid
    // counts.
    static bool inGrid(const QObject* object)
    {
        for (; object; object = object->parent())
            if (qobject_cast<const TDBGrid*>(object))
                return true;
        return false;
    }
};

// The window's grid must hold a QTableView: the first one found under it is dereferenced without a
// check.
const QTableView& cellsOf(const frmGridView& window)
{
    return *window.TDBGGridView->findChild<QTableView*>();
}

} // namespace

class TestTablePaint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void theCellsFirstPaintWithTheirColumnsFitted();
    void theRowsTakeTheProgramsFont();

private:
    TableWindowFixture m_fixture;
};

// A missing fixture skips the whole test case. The main window is then shown at a fixed size and
// must be exposed before any table window opens inside it, so the cells really paint.
void TestTablePaint::initTestCase()
{
    if (!m_fixture.load())
        QSKIP("the sample disc has not been built");
    MainForm().resize(1024, 768);
    MainForm().show();
    QVERIFY(test::waitExposed(&MainForm()));
}

void TestTablePaint::init()
{
    m_fixture.start();
}

void TestTablePaint::cleanup()
{
    // finish() reports what went wrong during the test; any entry fails it.
    QCOMPARE(m_fixture.finish(), QStringList());
}

void TestTablePaint::cleanupTestCase()
{
    m_fixture.unload();
}

// The columns never show narrower first and then jump wider.
void TestTablePaint::theCellsFirstPaintWithTheirColumnsFitted()
{
    // The filter goes in before the window opens, so the very first paint of the cells is caught.
    CellPaints paints;
    qApp->installEventFilter(&paints);
    QPointer<frmGridView> w = m_fixture.open(QStringLiteral("TL0200A1"));
    QVERIFY(w);
    NELBO_TRY_VERIFY(!paints.widths.isEmpty());
    // After the first paint is seen, pending events are flushed so the layout settles before the
    // filter comes off and the final widths are read.
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&paints);
    QCOMPARE(paints.widths.first(), CellPaints::shownWidths(cellsOf(*w)));
    QCOMPARE(m_fixture.shell().errors, QList<long>());
}

void TestTablePaint::theRowsTakeTheProgramsFont()
{
    // The font is 9 points larger only while the window opens and is restored at once. The window
    // must therefore take the font when it opens, and later tests see the original size.
    const QFont before = MainForm().GlobalFont;
    MainForm().GlobalFont.setPointSizeF(before.pointSizeF() + 9);
    QPointer<frmGridView> w = m_fixture.open(QStringLiteral("TL0200A1"));
    MainForm().GlobalFont = before;
    QVERIFY(w);
    QCoreApplication::processEvents();
    const QHeaderView* rows = cellsOf(*w).verticalHeader();
    // Expected row height: the grid font's line height plus 4 pixels. It must hold for the default
    // section size and for the first and last rows alike.
    const int tall = QFontMetrics(w->TDBGGridView->font()).height() + 4;
    QCOMPARE(w->TDBGGridView->font().pointSizeF(), before.pointSizeF() + 9);
    QCOMPARE(rows->defaultSectionSize(), tall);
    QCOMPARE(rows->sectionSize(0), tall);
    QCOMPARE(rows->sectionSize(rows->count() - 1), tall);
}

NELBO_TEST_MAIN(TestTablePaint)
#include "tst_tablepaint.moc"
