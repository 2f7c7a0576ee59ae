// The grid's model over a recordset: bound columns made from the fields, pages read on demand,
// the item-model contract.

#include "gridfixture.h"
#include "testsupport.h"

#include "platform/grid/gridmodel.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/runtime.h"

#include <QAbstractItemModelTester>
#include <QScrollBar>
#include <QTableView>

using namespace nelbo;

// Each private slot runs as one QtTest test, in order. initTestCase builds the two databases once,
// and every test reads them. m_folder owns their files for the life of the test object.
class TestGridModel : public QObject {
    Q_OBJECT

private:
    test::TempFolder m_folder;
    jet::ConnectionPtr m_small;
    jet::ConnectionPtr m_large;

private slots:
    void initTestCase()
    {
        // Judging by the expectations below, row n holds CODE "Cn", NAME "Name n" and EMP n times
        // 10. For example, the seventh row's EMP reads "70".
        m_small = test::makeEstablishments(m_folder.file(QStringLiteral("small.db")), 7);
        // A hundred thousand rows, enough that reading them all to show the first screen would
        // show up in pageReads.
        m_large = test::makeEstablishments(m_folder.file(QStringLiteral("large.db")), 100000);
    }

    void bindingMakesOneColumnPerField()
    {
        TDBGrid grid;
        // The tester watches the model through every change that follows, including the binding,
        // and fails the test through QtTest on any breach of the item-model rules.
        QAbstractItemModelTester tester(grid.gridModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The alias becomes both the caption and the DataField of the bound column, which the next
        // three checks confirm.
        grid.setDataSource(test::openQuery(m_small, QStringLiteral("select CODE, NAME as [Est Name], EMP from Est")));
        QCOMPARE(grid.Columns().Count(), 3);
        QCOMPARE(grid.Columns().Item(1).Caption(), QStringLiteral("Est Name"));
        QCOMPARE(grid.Columns().Item(1).DataField(), QStringLiteral("Est Name"));
        QVERIFY(grid.Columns().Item(2).Visible());
        QCOMPARE(grid.gridModel()->rowCount(), 7);
        QCOMPARE(grid.gridModel()->data(grid.gridModel()->index(2, 0)).toString(), QStringLiteral("C3"));
        QCOMPARE(grid.gridModel()->data(grid.gridModel()->index(6, 2)).toString(), QStringLiteral("70"));
        QCOMPARE(grid.gridModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Est Name"));
    }

    void heldFieldsKeepTheProgramsColumns()
    {
        TDBGrid grid;
        QAbstractItemModelTester tester(grid.gridModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The program's columns are made before binding: Add(0) puts the name column first and the
        // unbound one after it.
        Column& name = grid.Columns().Add(0);
        name.setCaption(QStringLiteral("Establishment"));
        name.setDataField(QStringLiteral("name")); // fields are found without regard to case
        name.setVisible(true);
        grid.Columns().Add(1).setCaption(QStringLiteral("Unbound"));
        // With held fields, binding keeps the two columns above rather than making one per field.
        // The one with no DataField ends up hidden.
        grid.setHoldFields(true);
        grid.setDataSource(test::openQuery(m_small, QStringLiteral("select * from Est")));
        QCOMPARE(grid.Columns().Count(), 2);
        QCOMPARE(grid.gridModel()->cellText(0, 0), QStringLiteral("Name 1"));
        QVERIFY(!grid.Columns().Item(1).Visible());

        // Columns added and removed while bound.
        grid.Columns().Add(1).setDataField(QStringLiteral("EMP"));
        QCOMPARE(grid.gridModel()->cellText(3, 1), QStringLiteral("40"));
        grid.Columns().Remove(0);
        QCOMPARE(grid.gridModel()->cellText(3, 0), QStringLiteral("40"));

        // Widths are the program's, through a new binding and a shown grid.
        grid.Columns().Item(0).setWidth(2500);
        grid.Columns().Item(0).setVisible(true);
        grid.show();
        grid.ReBind();
        QCoreApplication::processEvents();
        QCOMPARE(grid.Columns().Item(0).Width(), 2500.0);
        QCOMPARE(grid.findChild<QTableView*>()->columnWidth(0), twipsToPixels(2500));
        // After the removal the columns are EMP and the unbound one. The unbound column is found
        // by its caption in other case, at index 1.
        QCOMPARE(grid.Columns().Item(QStringLiteral("UNBOUND")).ColIndex(), 1);
    }

    void aLargeResultIsReadAPageAtATime()
    {
        TDBGrid grid;
        // A fixed size bounds how many rows are in view, so the first paint needs only a page or
        // two.
        grid.resize(800, 600);
        grid.setDataSource(test::openQuery(m_large, QStringLiteral("select * from Est")));
        grid.show();
        // Rows are read when the view paints, so the window must be exposed before counting reads.
        QVERIFY(test::waitExposed(&grid));
        QCoreApplication::processEvents();
        const GridModel* model = grid.gridModel();
        QCOMPARE(model->rowCount(), 100000);
        const qint64 shown = model->pageReads();
        QVERIFY2(shown >= 1 && shown <= 2, qPrintable(QString::number(shown)));

        auto* view = grid.findChild<QTableView*>();
        view->verticalScrollBar()->setValue(50000);
        QCoreApplication::processEvents();
        // A jump to the middle, then to the last row. The repaint makes the view draw that last
        // position before the count is read.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        view->viewport()->repaint();
        // Each jump reads the page or two in view, never the rows between.
        QVERIFY2(model->pageReads() - shown <= 6, qPrintable(QString::number(model->pageReads())));
        QCOMPARE(model->cellText(99999, 0), QStringLiteral("C100000"));
        QCOMPARE(model->cellText(50000, 1), QStringLiteral("Name 50001"));
    }

    void bookmarksAndRowsMatch()
    {
        TDBGrid grid;
        auto rs = test::openQuery(m_small, QStringLiteral("select * from Est"));
        // Sorting by EMP descending puts the record with the largest EMP, C7, in row 0. Bookmarks
        // and rows therefore no longer line up in record order.
        rs->setSort(QStringLiteral("EMP DESC"));
        grid.setDataSource(rs);
        const GridModel* model = grid.gridModel();
        QCOMPARE(model->cellText(0, 0), QStringLiteral("C7"));
        const jet::Bookmark mark = model->bookmarkAt(0);
        QCOMPARE(model->rowOf(mark), qsizetype(0));
        QCOMPARE(grid.Columns().Item(0).CellText(mark), QStringLiteral("C7"));
        // Row 7 is one past the last of the seven rows, so it gives Bookmark(0). Likewise, a
        // bookmark the recordset doesn't hold gives row -1.
        QCOMPARE(model->bookmarkAt(7), jet::Bookmark(0));
        QCOMPARE(model->rowOf(999), qsizetype(-1));
    }
};

NELBO_TEST_MAIN(TestGridModel)
#include "tst_gridmodel.moc"
