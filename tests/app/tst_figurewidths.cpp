// On a copy of the sample disc, every figure, every code, every column heading and every caption
// of every table window and of a compare window is shown whole (never cut with an ellipsis or at
// a cell's edge), at the default font and after a change to a large one.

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
#include "tableview/frmgridview.h"
#include "tableview/gridsetup.h"

#include <QAction>
#include <QDirIterator>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTableView>

using namespace nelbo;

namespace {

// A code: a short text of one word, such as "04000US01" or "31-33".
bool isCode(const QString& text)
{
    return !text.isEmpty() && text.size() <= 12 && !text.contains(QLatin1Char(' '));
}

// The figures (right-aligned cells) and codes that the grid shows cut, as "caption: text": each pane
// is scrolled down a page at a time, as a user reads it, over its first rows (past those the
// grid measures ahead, so that the widening of a column as a wider figure comes into view is
// seen too) and its last page, and the rows in view are checked once the page is drawn.
QStringList cutFigures(const TDBGrid& grid)
{
    QStringList cut;
    for (QTableView* view : grid.findChildren<QTableView*>()) {
        if (!view->isVisible() || !view->model())
            continue;
        const QAbstractItemModel* model = view->model();
        const QHeaderView* heads = view->horizontalHeader();
        // A cell's text has the view's focus margin and one pixel on each side, and the grid line.
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 1;
        constexpr int PagedRows = 650;
        for (int first = 0; first < model->rowCount();) {
            view->scrollTo(model->index(first, 0), QAbstractItemView::PositionAtTop);
            view->viewport()->repaint();
            test::settle();
            const int bottom = view->rowAt(view->viewport()->height() - 1);
            const int last = bottom < 0 ? model->rowCount() - 1 : bottom;
            for (int column = 0; column < model->columnCount(); ++column) {
                if (heads->isSectionHidden(column))
                    continue;
                const bool figures = grid.Columns().Item(column).Alignment() == CellAlignment::Right;
                for (int row = view->rowAt(0); row <= last; ++row) {
                    const QModelIndex index = model->index(row, column);
                    const QString text = index.data().toString();
                    if (!figures && !isCode(text))
                        continue;
                    const QVariant font = index.data(Qt::FontRole);
                    const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view->font());
                    if (metrics.horizontalAdvance(text) + margins > heads->sectionSize(column))
                        cut << grid.Columns().Item(column).Caption().simplified() + QStringLiteral(": ") + text;
                }
            }
            first = qMax(first + 1, last + 1);
            if (first > PagedRows && last < model->rowCount() - 1)
                first = qMax(first, model->rowCount() - 1);
        }
    }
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

    // The first edition's data files of the disc.
    QStringList dataFiles() const
    {
        QStringList files;
        QDirIterator it(disc->dataRoot() + QStringLiteral("Data"), {QStringLiteral("*.mdb")}, QDir::Files,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString file = it.next();
            if (QFileInfo(file).fileName().startsWith(QLatin1String("TL")))
                files << file;
        }
        files.sort();
        return files;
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

    // The cut figures of every table and compare window open, by window.
    static QStringList cutInOpenWindows()
    {
        QStringList cut;
        for (QMdiSubWindow* sub : MainForm().mdiArea()->subWindowList()) {
            sub->showMaximized();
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

    void figuresCodesAndHeadingsAreShownWhole_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::newRow("default font") << 0;
        QTest::newRow("large font") << 20;
    }
    void figuresCodesAndHeadingsAreShownWhole()
    {
        QFETCH(int, pointSize);
        const QFont before = MainForm().GlobalFont;
        QFont font = before;
        if (pointSize > 0)
            font.setPointSize(pointSize);
        QStringList cut;
        int tables = 0;
        for (const QString& file : dataFiles()) {
            frmGridView* table = openTable(file);
            if (!table)
                continue;
            ++tables;
            // The font changed after the window opened, as the preferences change it.
            if (pointSize > 0) {
                MainForm().GlobalFont = font;
                ApplyFontToControls(table, font);
            }
            if (file.endsWith(QLatin1String("TL0242A1.mdb"))) {
                MenuEntry(table, QStringLiteral("mnuFCompare"))->trigger();
                test::settle();
            }
            cut << cutInOpenWindows();
            cleanup();
        }
        MainForm().GlobalFont = before;
        QVERIFY(tables > 5);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};

NELBO_TEST_MAIN(TestFigureWidths)
#include "tst_figurewidths.moc"
