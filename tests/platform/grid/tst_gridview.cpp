// The grid as the user meets it: splits that lock columns at the left, the current row and
// the data source's record, selected rows, places under the pointer, and the events.

#include "gridfixture.h"
#include "testsupport.h"

#include "platform/grid/gridheader.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/splitpane.h"
#include "platform/grid/tdbgrid.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QtMath>

using namespace nelbo;

namespace {

// Collects every SplitPane under the grid and sorts them by x, so index 0 is the leftmost pane on
// screen. An index past the last pane returns nullptr, because QList::value yields a null pointer
// there.
QTableView* viewOfSplit(TDBGrid& grid, int split)
{
    QList<SplitPane*> panes = grid.findChildren<SplitPane*>();
    std::sort(panes.begin(), panes.end(), [](SplitPane* a, SplitPane* b) { return a->x() < b->x(); });
    return panes.value(split) ? panes.value(split)->view() : nullptr;
}

QPoint cellCentre(QTableView* view, int row, int column)
{
    // Gives the point in the view's viewport coordinates, which is what QTest mouse calls on
    // view->viewport() expect.
    return view->visualRect(view->model()->index(row, column)).center();
}

} // namespace

// Each slot builds its own grid over one connection created once in initTestCase.
class TestGridView : public QObject {
    Q_OBJECT

private:
    // Declared before m_conn, so it is destroyed after the connection that uses its database file.
    test::TempFolder m_folder;
    jet::ConnectionPtr m_conn;

    // Sizes the grid, binds every Est row and widens every column. It then shows the grid and
    // waits for it to be exposed. A failed QVERIFY here only returns from this helper, so the
    // calling test carries on.
    void bind(TDBGrid& grid)
    {
        grid.resize(700, 400);
        grid.setDataSource(test::openQuery(m_conn, QStringLiteral("select * from Est")));
        for (int c = 0; c < grid.Columns().Count(); ++c)
            grid.Columns().Item(c).setWidth(3000);
        grid.show();
        QVERIFY(test::waitExposed(&grid));
    }

private slots:
    void initTestCase()
    {
        // 500 records; the tests below rely on that count, e.g. the inverted view's 500 columns
        // and a position of 300.
        m_conn = test::makeEstablishments(m_folder.file(QStringLiteral("view.db")), 500);
    }

    void aLeftSplitLocksColumns()
    {
        TDBGrid grid;
        bind(grid);
        QCOMPARE(grid.Splits().Count(), 1);
        // Add(0) puts the new split at index 0, so it is leftmost and the original split becomes
        // Item(1).
        Split& left = grid.Splits().Add(0);
        for (int c = 0; c < grid.Columns().Count(); ++c)
            left.setColumnVisible(c, c == 0);
        grid.Columns().Item(0).setVisible(false); // the main pane no longer shows it
        left.setSizeMode(SplitSizeMode::NumberOfColumns);
        left.setSize(1);
        QCoreApplication::processEvents();

        QTableView* locked = viewOfSplit(grid, 0);
        QTableView* main = viewOfSplit(grid, 1);
        QVERIFY(locked && main);
        QVERIFY(!locked->isColumnHidden(0) && locked->isColumnHidden(1) && locked->isColumnHidden(3));
        QVERIFY(main->isColumnHidden(0) && !main->isColumnHidden(1));
        QVERIFY(left.ColumnVisible(0) && !grid.Columns().Item(0).Visible());
        // One column wide, with the record selectors; only the main pane scrolls up and down.
        QVERIFY(locked->verticalHeader()->isVisible() && !main->verticalHeader()->isVisible());
        QCOMPARE(locked->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The locked view should be column 0 plus the record selectors plus a frame on each side,
        // within 2 pixels.
        QVERIFY(qAbs(locked->width() - (locked->columnWidth(0) + locked->verticalHeader()->width() +
                                        2 * locked->frameWidth())) <= 2);

        // Shares of the width: 2 against 5.
        left.setSizeMode(SplitSizeMode::Scalable);
        left.setSize(2);
        grid.Splits().Item(1).setSize(5);
        QCoreApplication::processEvents();
        // The share is measured on the panes (the views' parents) rather than on the views.
        const double share = double(locked->parentWidget()->width()) /
                             (locked->parentWidget()->width() + main->parentWidget()->width());
        // Scalable sizes are proportions: 2 against 5 gives 2/7, about 0.286 of the two panes'
        // width, allowed to be off by 0.02.
        QVERIFY2(qAbs(share - 2.0 / 7) < 0.02, qPrintable(QString::number(share)));

        main->verticalScrollBar()->setValue(120);
        // Vertical scrolling is shared, so after scrolling the main pane by 120 both panes start
        // at the same row.
        QCOMPARE(locked->verticalScrollBar()->value(), 120);
        QCOMPARE(locked->rowAt(0), main->rowAt(0));

        // Sideways only the main pane moves.
        grid.resize(400, 400);
        // The grid is first narrowed so the main pane has columns to scroll past.
        grid.setLeftCol(2);
        QCOMPARE(grid.LeftCol(), 2);
        // The locked split keeps its own left column.
        QCOMPARE(left.LeftCol(), 0);

        // Display order is the same in every split.
        grid.Columns().Item(3).setOrder(1);
        // Column 3 moved to order 1 lands at visual position 1 in both panes' headings, and column
        // 1 is pushed to order 2.
        QCOMPARE(main->horizontalHeader()->visualIndex(3), 1);
        QCOMPARE(locked->horizontalHeader()->visualIndex(3), 1);
        QCOMPARE(grid.Columns().Item(3).Order(), 1);
        QCOMPARE(grid.Columns().Item(1).Order(), 2);

        grid.Splits().Remove(0);
        QCoreApplication::processEvents();
        QCOMPARE(grid.Splits().Count(), 1);
        // Once the locked split is removed, the remaining split shows the record selectors itself.
        QVERIFY(viewOfSplit(grid, 0)->verticalHeader()->isVisible());
        // Removing the only split left fails with error 5.
        QCOMPARE(test::errorOf([&] { grid.Splits().Remove(0); }), 5L);
    }

    // The rows of a locked pane stay beside those of the main pane when the panes' captions
    // differ in size, also after a font change.
    void lockedRowsStayBesideTheMainRows()
    {
        TDBGrid grid;
        bind(grid);
        Split& left = grid.Splits().Add(0);
        left.setSizeMode(SplitSizeMode::NumberOfColumns);
        left.setSize(1);
        // Only the main split gets the 16-point caption, so the two panes' captions differ in
        // height.
        Style big;
        big.FontSize = 16;
        grid.Splits().Item(1).setCaptionStyle(big);
        grid.Splits().Item(1).setCaption(QStringLiteral("Establishments"));
        // The first pass keeps the current font (0 skips the change); the second sets 18 points
        // for both the cells and the headings.
        for (int pointSize : {0, 18}) {
            if (pointSize > 0) {
                QFont font = grid.font();
                font.setPointSize(pointSize);
                grid.setFont(font);
                grid.setHeadFont(font);
            }
            QCoreApplication::processEvents();
            QTableView* locked = viewOfSplit(grid, 0);
            QTableView* main = viewOfSplit(grid, 1);
            // Both tops of row 2 are mapped into grid coordinates so the two panes can be
            // compared.
            const int lockedTop = locked->viewport()->mapTo(&grid, locked->visualRect(locked->model()->index(2, 0)).topLeft()).y();
            const int mainTop = main->viewport()->mapTo(&grid, main->visualRect(main->model()->index(2, 1)).topLeft()).y();
            QCOMPARE(lockedTop, mainTop);
        }
    }

    void aNewSplitShowsWhatItsNeighbourShows()
    {
        TDBGrid grid;
        bind(grid);
        grid.Columns().Item(2).setVisible(false);
        Split& added = grid.Splits().Add(0);
        // The new split copies its neighbour's column visibility, so column 2 stays hidden in it.
        QVERIFY(added.ColumnVisible(1) && !added.ColumnVisible(2));
        // A column added later starts hidden in every split.
        grid.setHoldFields(true);
        grid.Columns().Add(4).setCaption(QStringLiteral("New"));
        QVERIFY(!added.ColumnVisible(4) && !grid.Columns().Item(4).Visible());
    }

    // Panes raise events (focus, hide) while they are deleted; the grid's filter must not walk
    // them then. A sanitizer build catches a read of a deleted pane here.
    void panesGoWithoutTheirEventsReachingTheGrid()
    {
        // Made on the heap so the grid can be deleted while one of its panes has focus.
        auto* grid = new TDBGrid;
        bind(*grid);
        grid->Splits().Add(0);
        grid->Splits().Add(0);
        QCoreApplication::processEvents();
        // Focus is put in the pane about to go, so its removal raises focus events.
        viewOfSplit(*grid, 1)->setFocus();
        grid->Splits().Remove(1);
        QCoreApplication::processEvents();
        // Three splits less the one removed.
        QCOMPARE(grid->Splits().Count(), 2);
        viewOfSplit(*grid, 0)->setFocus();
        delete grid;
        // Lets events queued during the deletion run after the grid is gone.
        QCoreApplication::processEvents();
    }

    void currentRowAndDataSourceMoveTogether()
    {
        TDBGrid grid;
        bind(grid);
        QSignalSpy changes(&grid, &TDBGrid::RowColChange);
        const jet::RecordsetPtr rs = grid.DataSource();
        QTableView* view = viewOfSplit(grid, 0);

        // Clicking row 4 moves the recordset. AbsolutePosition counts from 1, so row 4 is position
        // 5, and column 0 then reads that record's code.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellCentre(view, 4, 1));
        QCOMPARE(rs->AbsolutePosition(), 5L);
        QCOMPARE(grid.Columns().Item(0).Text(), QStringLiteral("C5"));
        QCOMPARE(grid.Row(), 4);
        QVERIFY(changes.count() >= 1);

        // The program moves the recordset; the grid follows.
        rs->setAbsolutePosition(300);
        grid.Refresh();
        QCOMPARE(view->currentIndex().row(), 299);
        // After Refresh, row 299 (position 300) must lie between the first and the last visible
        // row.
        QVERIFY(view->rowAt(0) <= 299 && view->rowAt(view->viewport()->height() - 1) >= 299);
        rs->setAbsolutePosition(20);
        NELBO_TRY_COMPARE(view->currentIndex().row(), 19); // without Refresh, within a moment

        // Setting the bookmark of row 42 moves the recordset to position 43 and the current row to
        // 42.
        grid.setBookmark(grid.gridModel()->bookmarkAt(42));
        QCOMPARE(rs->AbsolutePosition(), 43L);
        QCOMPARE(view->currentIndex().row(), 42);
    }

    void recordSelectorsSelectRows()
    {
        TDBGrid grid;
        bind(grid);
        QTableView* view = viewOfSplit(grid, 0);
        QHeaderView* selectors = view->verticalHeader();
        // The centre of a row's selector, in the selector header's viewport coordinates.
        const auto selectorAt = [&](int row) { return QPoint(selectors->width() / 2, selectors->sectionViewportPosition(row) + selectors->sectionSize(row) / 2);
        };
        const GridModel* model = grid.gridModel();

        // A plain click selects only row 2.
        QTest::mouseClick(selectors->viewport(), Qt::LeftButton, {}, selectorAt(2));
        QCOMPARE(grid.SelBookmarks().Count(), 1);
        QCOMPARE(grid.SelBookmarks().Item(0), model->bookmarkAt(2));
        // Shift extends from row 2 to row 5 inclusive: rows 2, 3, 4 and 5, so four bookmarks.
        QTest::mouseClick(selectors->viewport(), Qt::LeftButton, Qt::ShiftModifier, selectorAt(5));
        QCOMPARE(grid.SelBookmarks().Count(), 4);
        // Ctrl toggles row 3 off, leaving three.
        QTest::mouseClick(selectors->viewport(), Qt::LeftButton, Qt::ControlModifier, selectorAt(3));
        QCOMPARE(grid.SelBookmarks().Count(), 3);
        QVERIFY(!grid.SelBookmarks().contains(model->bookmarkAt(3)));
        // Ctrl adds row 9; the cells of a selected row take the Highlight brush through
        // BackgroundRole.
        QTest::mouseClick(selectors->viewport(), Qt::LeftButton, Qt::ControlModifier, selectorAt(9));
        QCOMPARE(grid.SelBookmarks().Count(), 4);
        QCOMPARE(model->data(model->index(9, 1), Qt::BackgroundRole).value<QBrush>(),
                 QApplication::palette().brush(QPalette::Highlight));

        // A click in the cells, or a new binding, drops the selection.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellCentre(view, 1, 1));
        QCOMPARE(grid.SelBookmarks().Count(), 0);
        grid.SelBookmarks().Add(model->bookmarkAt(7));
        // The same bookmark added twice is kept once.
        grid.SelBookmarks().Add(model->bookmarkAt(7));
        QCOMPARE(grid.SelBookmarks().Count(), 1);
        grid.ReBind();
        QCOMPARE(grid.SelBookmarks().Count(), 0);
        // With nothing selected, Item(0) raises error 9.
        QCOMPARE(test::errorOf([&] { grid.SelBookmarks().Item(0); }), 9L);
    }

    void placesUnderThePointer()
    {
        TDBGrid grid;
        // Set before binding, so a caption bar sits above the headings and grid coordinates differ
        // from the view's.
        grid.setCaption(QStringLiteral("Establishments"));
        bind(grid);
        QTableView* view = viewOfSplit(grid, 0);
        // Scrolling by 10 puts data row 13 on visible row 3.
        view->verticalScrollBar()->setValue(10);
        QList<QPoint> downs;
        QList<Qt::MouseButton> buttons;
        // The point the handler records is used below as a grid coordinate for RowContaining and
        // ColContaining.
        connect(&grid, &TDBGrid::MouseDown, this, [&](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& p) {
            buttons << button;
            downs << p;
        });
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, cellCentre(view, 13, 2));
        QCOMPARE(downs.size(), 1);
        QCOMPARE(buttons.first(), Qt::RightButton);
        const QPoint p = downs.first();
        // RowContaining counts visible rows: data row 13 minus the 10 scrolled off is 3.
        QCOMPARE(grid.RowContaining(p.y()), 3);
        QCOMPARE(grid.ColContaining(p.x()), 2);
        // RowBookmark takes the same visible row and gives data row 13's bookmark.
        QCOMPARE(grid.RowBookmark(3), grid.gridModel()->bookmarkAt(13));
        QVERIFY(grid.RowTop(3) <= p.y() && p.y() < grid.RowTop(4));
        QCOMPARE(grid.Columns().Item(2).CellText(grid.RowBookmark(3)), QStringLiteral("140"));

        // The headings and the record selectors are no row and no column.
        const QPoint corner = view->verticalHeader()->mapTo(&grid, QPoint(2, -4));
        QCOMPARE(grid.RowContaining(corner.y()), -1);
        QCOMPARE(grid.ColContaining(corner.x()), -1);
        QVERIFY(corner.y() < grid.RowTop(0));
        QVERIFY(corner.x() <= grid.RecordSelectorWidth());
        // A row far past the visible ones has bookmark 0.
        QCOMPARE(grid.RowBookmark(grid.VisibleRows() + 500), jet::Bookmark(0));
        grid.setRecordSelectors(false);
        QCOMPARE(grid.RecordSelectorWidth(), 0);
    }

    void keysHeadingsAndClicks()
    {
        TDBGrid grid;
        bind(grid);
        QTableView* view = viewOfSplit(grid, 0);
        QSignalSpy keys(&grid, &TDBGrid::KeyDown);
        QSignalSpy heads(&grid, &TDBGrid::HeadClick);
        QSignalSpy clicks(&grid, &TDBGrid::Click);
        QSignalSpy doubles(&grid, &TDBGrid::DblClick);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier); // Ctrl goes down first, then A
        // Ctrl and then A each raise KeyDown; the last one carries key A with the Control
        // modifier.
        QCOMPARE(keys.count(), 2);
        QCOMPARE(keys.last().at(0).toInt(), int(Qt::Key_A));
        QCOMPARE(keys.last().at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ControlModifier));
        QHeaderView* heads2 = view->horizontalHeader();
        // 5 pixels into heading section 2, which reports column 2.
        QTest::mouseClick(heads2->viewport(), Qt::LeftButton, {},
                          QPoint(heads2->sectionViewportPosition(2) + 5, heads2->height() / 2));
        QCOMPARE(heads.count(), 1);
        QCOMPARE(heads.first().at(0).toInt(), 2);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellCentre(view, 0, 0));
        QCOMPARE(clicks.count(), 1);

        // With the filter bar, the button in a heading is a filter click, not a heading click.
        QSignalSpy filters(&grid, &TDBGrid::FilterButtonClick);
        grid.setFilterBar(true);
        // The cast requires the view's horizontal header to be a GridHeader.
        auto* header = static_cast<GridHeader*>(heads2);
        QTest::mouseClick(heads2->viewport(), Qt::LeftButton, {}, header->filterButtonRect(1).center());
        QCOMPARE(filters.count(), 1);
        QCOMPARE(filters.first().at(0).toInt(), 1);
        // The filter click raised no further HeadClick; the count is still 1 from before.
        QCOMPARE(heads.count(), 1);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cellCentre(view, 0, 0));
        QCOMPARE(doubles.count(), 1);
    }

    void cellTipsComeFromTheWindow()
    {
        TDBGrid grid;
        bind(grid);
        QTableView* view = viewOfSplit(grid, 0);
        QList<QVariantList> asked;
        // The handler records the column, row and proposed tip, then replaces the tip through the
        // reference.
        connect(&grid, &TDBGrid::FetchCellTips, this, [&](int col, int row, QString& tip) {
            asked << QVariantList{col, row, tip};
            tip = QStringLiteral("about ") + tip;
        });
        const auto hover = [&](QWidget* w, const QPoint& p) {
            QHelpEvent help(QEvent::ToolTip, p, w->mapToGlobal(p));
            QApplication::sendEvent(w, &help);
        };
        hover(view->viewport(), cellCentre(view, 2, 1));
        QVERIFY(asked.isEmpty()); // tips are off until the window switches them on
        grid.setCellTips(CellTipsFloating);
        hover(view->viewport(), cellCentre(view, 2, 1));
        QCOMPARE(asked.size(), 1);
        // Column 1 of row 2 offers that cell's text as the tip.
        QCOMPARE(asked.last(), (QVariantList{1, 2, QStringLiteral("Name 3")}));
        QHeaderView* heads = view->horizontalHeader();
        hover(heads->viewport(), QPoint(heads->sectionViewportPosition(3) + 4, 4));
        // A heading reports row -1 and offers the heading's text.
        QCOMPARE(asked.last(), (QVariantList{3, -1, QStringLiteral("PAY")}));
    }

    void scrollTipsWhileTheThumbIsDragged()
    {
        TDBGrid grid;
        bind(grid);
        QTableView* view = viewOfSplit(grid, 0);
        QList<QVariantList> asked;
        connect(&grid, &TDBGrid::FetchScrollTips, this,
                [&](int col, jet::Bookmark mark, int bar, QString& tip, Style& style) {
                    asked << QVariantList{col, mark, bar};
                    tip = QStringLiteral("Record: %1").arg(mark);
                    style.ForeColor = QColor(0, 0, 255);
                });
        view->verticalScrollBar()->setValue(30);
        // A value set while the slider is not held down asks for no tip.
        QVERIFY(asked.isEmpty());
        view->verticalScrollBar()->setSliderDown(true);
        view->verticalScrollBar()->setValue(60);
        view->verticalScrollBar()->setSliderDown(false);
        // Only the change made while the slider was held down asked, once.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().at(1).toLongLong(), grid.gridModel()->bookmarkAt(60));
        // The bookmark is that of row 60, the value set during the drag, and the bar argument is
        // 2.
        QCOMPARE(asked.first().at(2).toInt(), 2);
    }

    // A code column is as wide as its widest code, which need not be its longest: narrow letters
    // and kerned pairs among wide ones.
    void aColumnFitsItsWidestCode()
    {
        // A separate database with no records, filled below with codes chosen to differ in width.
        const jet::ConnectionPtr conn = test::makeEstablishments(m_folder.file(QStringLiteral("codes.db")), 0);
        const QStringList codes{QStringLiteral("iiiiiiiiiiiiiii"), QStringLiteral("WWWWWWWW"), QStringLiteral("1,111"),
                                QStringLiteral("AVAVAVAVAV"), QStringLiteral("MMMMMMM"), QStringLiteral("T.T.T.T.T.")};
        for (int row = 0; row < 120; ++row) {
            // row % 6 cycles through the codes, so each of the six appears 20 times in the first
            // column, with fixed values in the other three.
            const QByteArray insert = "INSERT INTO Est VALUES ('" + codes.at(row % codes.size()).toUtf8() + "','n',1,1)";
            QCOMPARE(sqlite3_exec(conn->handle(), insert.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        TDBGrid grid;
        grid.resize(700, 400);
        grid.setDataSource(test::openQuery(conn, QStringLiteral("select * from Est")));
        // Column 0 is set to 15 before showing; the check below needs its heading to end up as
        // wide as each code.
        grid.Columns().Item(0).setWidth(15);
        grid.show();
        QVERIFY(test::waitExposed(&grid));
        test::settle();
        QTableView* view = viewOfSplit(grid, 0);
        // Room around the text: twice the focus frame margin plus one, plus one more pixel; a
        // margin of 2 gives 7.
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 1;
        for (const QString& code : codes)
            QVERIFY2(qCeil(QFontMetricsF(grid.font()).horizontalAdvance(code)) + margins <= view->horizontalHeader()->sectionSize(0),
                     qPrintable(code));
    }

    void invertedViewShowsRecordsAsColumns()
    {
        TDBGrid grid;
        bind(grid);
        grid.Columns().Item(1).setVisible(false);
        grid.setDataView(DataViewInverted);
        QCOMPARE(grid.DataView(), int(DataViewInverted));
        QTableView* inverted = nullptr;
        // The inverted view is the visible QTableView whose model is not the grid's own.
        for (QTableView* v : grid.findChildren<QTableView*>())
            if (v->isVisible() && v->model() != grid.gridModel())
                inverted = v;
        QVERIFY(inverted);
        // Fields become rows and records become columns: one row per grid column, 500 columns.
        QCOMPARE(inverted->model()->rowCount(), grid.Columns().Count());
        QCOMPARE(inverted->model()->columnCount(), 500);
        // Row 0 is the code field, and column 3 is the fourth record.
        QCOMPARE(inverted->model()->index(0, 3).data().toString(), QStringLiteral("C4"));
        // Column 1, hidden before the switch, becomes hidden row 1.
        QVERIFY(inverted->isRowHidden(1));
        grid.setDataView(DataViewNormal);
        // Back in the normal view, the inverted table is hidden and split 0 shows again.
        QVERIFY(!inverted->isVisible() && viewOfSplit(grid, 0)->isVisible());
    }
};

NELBO_TEST_MAIN(TestGridView)
#include "tst_gridview.moc"
