// On a copy of the sample disc, every figure, every code, every column heading and every caption
// of a table window of each kind of table, and of a compare window, is shown whole (never cut
// with an ellipsis or at a cell's edge), at the default font and after a change to a large one.

#include "../shell/discfixture.h"

#include "app/programwindows.h"
#include "platform/grid/captionbar.h"
#include "platform/grid/gridheader.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/dialogresponder.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/startup.h"
#include "shell/windowlist.h"
#include "tableview/displayprefs.h"
#include "tableview/frmgridview.h"
#include "tableview/gridsetup.h"

#include <QAction>
#include <QDirIterator>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

using namespace nelbo;

namespace {

// A code: a text of one word, such as "04000US01", "31-33" or "E6500US1904983910".
bool isCode(const QString& text)
{
    return !text.isEmpty() && !text.contains(QLatin1Char(' '));
}

// The figures (right-aligned cells) and codes that the grid shows cut, as "caption: text": each pane
// shows its first page (rows the grid measures ahead), a page in the middle and its last page
// (rows measured only as they are drawn, where a wider figure widens its column as it comes into
// view), each from its left end to its right as the user scrolls, and the cells in view are
// checked once they are drawn.
QStringList cutFigures(const TDBGrid& grid)
{
    QStringList cut;
    for (QTableView* view : grid.findChildren<QTableView*>()) {
        if (!view->isVisible() || !view->model())
            continue;
        const QAbstractItemModel* model = view->model();
        const QHeaderView* heads = view->horizontalHeader();
        QScrollBar* across = view->horizontalScrollBar();
        // A cell's text has the view's focus margin and one pixel on each side; a grid line takes
        // the cell's last pixel. Text is laid out, and cut, at its exact width.
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) +
                            (view->showGrid() ? 1 : 0);
        const int rows = model->rowCount();
        for (const int first : {0, rows / 2, rows - 1}) {
            if (rows == 0)
                break;
            view->scrollTo(model->index(first, 0), first == rows - 1 ? QAbstractItemView::PositionAtBottom
                                                                     : QAbstractItemView::PositionAtTop);
            for (int step = across->minimum();; step += qMax(1, across->pageStep())) {
                across->setValue(qMin(step, across->maximum()));
                view->viewport()->repaint();
                test::settle();
                const int bottom = view->rowAt(view->viewport()->height() - 1);
                const int last = bottom < 0 ? rows - 1 : bottom;
                for (int column = 0; column < model->columnCount(); ++column) {
                    const int left = heads->sectionViewportPosition(column);
                    if (heads->isSectionHidden(column) || left + heads->sectionSize(column) <= 0 ||
                        left >= view->viewport()->width())
                        continue;
                    const bool figures = grid.Columns().Item(column).Alignment() == CellAlignment::Right;
                    for (int row = view->rowAt(0); row <= last; ++row) {
                        const QModelIndex index = model->index(row, column);
                        const QString text = index.data().toString();
                        if (!figures && !isCode(text))
                            continue;
                        const QVariant font = index.data(Qt::FontRole);
                        const QFontMetricsF metrics(font.isValid() ? font.value<QFont>() : view->font());
                        if (metrics.horizontalAdvance(text) + margins > heads->sectionSize(column))
                            cut << grid.Columns().Item(column).Caption().simplified() + QStringLiteral(": ") + text;
                    }
                }
                if (step >= across->maximum())
                    break;
            }
            across->setValue(across->minimum());
        }
    }
    cut.removeDuplicates();
    return cut;
}

// Whether a text drawn with the flags in the rectangle needs more room than the rectangle has.
bool overflows(const QFont& font, const QRect& room, int flags, const QString& text)
{
    const QRect needed = QFontMetrics(font).boundingRect(room, flags, text);
    return needed.width() > room.width() || needed.height() > room.height();
}

// The headings and captions that the grid shows cut, as "heading: text" and "caption: text".
QStringList cutHeadings(const TDBGrid& grid)
{
    QStringList cut;
    for (const CaptionBar* bar : grid.findChildren<CaptionBar*>())
        if (bar->isVisible() && overflows(bar->captionFont(), CaptionBar::textRect(bar->rect()), CaptionBar::TextFlags,
                                          QString(bar->caption()).remove(QLatin1Char('\r'))))
            cut << QStringLiteral("caption: ") + bar->caption().simplified();
    for (const QTableView* view : grid.findChildren<QTableView*>()) {
        const auto* heads = qobject_cast<const GridHeader*>(view->horizontalHeader());
        if (!view->isVisible() || !heads || !heads->isVisible())
            continue;
        for (int column = 0; column < heads->count(); ++column) {
            if (heads->isSectionHidden(column))
                continue;
            const QString text = view->model()->headerData(column, Qt::Horizontal).toString();
            const QFont font = view->model()->headerData(column, Qt::Horizontal, Qt::FontRole).value<QFont>();
            const QRect section(heads->sectionViewportPosition(column), 0, heads->sectionSize(column), heads->height());
            if (overflows(font, heads->textRect(section), GridHeader::HeadingFlags, text))
                cut << QStringLiteral("heading: ") + text.simplified();
        }
    }
    return cut;
}

} // namespace

class TestFigureWidths : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();
    std::unique_ptr<test::DiscCopy> disc;

    // The data file of the disc's first edition by its table's name.
    QString dataFile(const QString& table) const
    {
        QDirIterator it(disc->dataRoot() + QStringLiteral("Data"), {table + QStringLiteral(".mdb")}, QDir::Files,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        return it.hasNext() ? it.next() : QString();
    }

    // Opens a data file through File > Open, every message answered with OK.
    frmGridView* openTable(const QString& path)
    {
        responder.clear();
        responder.answerText(DialogKind::OpenFile, path);
        responder.answerAnyWith([](const DialogRequest&) { return DialogReply{}; });
        MainForm().menuEntry(QStringLiteral("mnuFileOpen"))->trigger();
        test::settle();
        QMdiSubWindow* sub = MainForm().mdiArea()->activeSubWindow();
        return sub ? qobject_cast<frmGridView*>(sub->widget()) : nullptr;
    }

    // Shows each table and compare window open at its full size, once.
    static void maximizeOpenWindows()
    {
        for (QMdiSubWindow* sub : MainForm().mdiArea()->subWindowList())
            sub->showMaximized();
        test::settle();
    }

    // The cut figures of every table and compare window open, by window.
    static QStringList cutInOpenWindows()
    {
        QStringList cut;
        for (QMdiSubWindow* sub : MainForm().mdiArea()->subWindowList()) {
            MainForm().mdiArea()->setActiveSubWindow(sub);
            test::settle();
            for (TDBGrid* grid : sub->widget()->findChildren<TDBGrid*>())
                for (const QString& text : cutFigures(*grid) + cutHeadings(*grid))
                    cut << sub->windowTitle() + QStringLiteral(" | ") + text;
        }
        return cut;
    }

private slots:
    void initTestCase()
    {
        InstallProgramWindows();
        disc = test::startOnDiscCopy(QStringLiteral("Nelbo02"), QStringLiteral("nelbo02"));
        if (!disc)
            QSKIP("the build has not made the sample disc");
        QVERIFY(LoadMainForm());
        MainForm().resize(1000, 760);
        MainForm().show();
    }

    void cleanup()
    {
        MainForm().mdiArea()->closeAllSubWindows();
        test::settle();
        responder.clear();
    }

    // One table of each kind: the tables of a kind share their columns and layout, so the
    // others show nothing these do not. Each opens in one window, checked at the default font
    // and again after the font changed, as the preferences change it.
    void figuresCodesAndHeadingsAreShownWhole_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("compare");
        QTest::addColumn<bool>("rowNumbers");
        QTest::addColumn<bool>("gridLines");
        QTest::newRow("area series, the longest table") << "TL0200A1" << false << false << false;
        QTest::newRow("area series with row numbers") << "TL0200A1" << false << true << false;
        QTest::newRow("area series with row numbers and grid lines") << "TL0200A1" << false << true << true;
        QTest::newRow("area series with its compare window") << "TL0242A1" << true << false << false;
        QTest::newRow("compare window with grid lines") << "TL0242A1" << true << false << true;
        QTest::newRow("company sizes") << "TL0200C1" << false << false << false;
        QTest::newRow("establishment sizes") << "TL0200E1" << false << false << false;
        QTest::newRow("sales lines") << "TL0200SL1" << false << false << false;
        QTest::newRow("product lines") << "TL0221SX11" << false << false << false;
        QTest::newRow("industry series") << "TL0223I1" << false << false << false;
        QTest::newRow("industry series, the widest") << "TL0223I2" << false << false << false;
        QTest::newRow("industry series with grid lines") << "TL0223I2" << false << true << true;
        QTest::newRow("industry series with footnotes") << "TL0231I5" << false << false << false;
        QTest::newRow("ZIP codes") << "TL0200Z1" << false << false << false;
    }
    void figuresCodesAndHeadingsAreShownWhole()
    {
        QFETCH(QString, table);
        QFETCH(bool, compare);
        QFETCH(bool, rowNumbers);
        QFETCH(bool, gridLines);
        const QString file = dataFile(table);
        frmPreferencesState.ShowRowFlag = rowNumbers ? 1 : 0;
        frmPreferencesState.GridLineFlag = gridLines ? 1 : 0;
        QVERIFY2(!file.isEmpty(), qPrintable(table + QStringLiteral(" is not on the disc")));
        frmGridView* window = openTable(file);
        QVERIFY2(window, qPrintable(table + QStringLiteral(" does not open")));
        if (compare) {
            MenuEntry(window, QStringLiteral("mnuFCompare"))->trigger();
            test::settle();
            QCOMPARE(MainForm().mdiArea()->subWindowList().size(), 2);
        }
        maximizeOpenWindows();
        QStringList cut = cutInOpenWindows();

        const QFont before = MainForm().GlobalFont;
        QFont large = before;
        large.setPointSize(20);
        MainForm().GlobalFont = large;
        for (QMdiSubWindow* sub : MainForm().mdiArea()->subWindowList())
            ApplyFontToControls(sub->widget(), large);
        test::settle();
        for (const QString& text : cutInOpenWindows())
            cut << QStringLiteral("large font | ") + text;
        MainForm().GlobalFont = before;
        frmPreferencesState.ShowRowFlag = 0;
        frmPreferencesState.GridLineFlag = 0;
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};

NELBO_TEST_MAIN(TestFigureWidths)
#include "tst_figurewidths.moc"
