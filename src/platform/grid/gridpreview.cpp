/*
 * Shows the grid's printout in a dialog, one page at a time. GridPreview builds a GridPrinter
 * layout for the printer's current paper and builds it again when the orientation or the page
 * set-up changes. PageView paints the current page into an image through renderPage only when it
 * is drawn, and keeps that image until the page or the zoomed paper size differs. The spin box,
 * the tool bar and setCurrentPage keep the page number in step, with the box's signals blocked
 * whenever the code sets it. In a fit mode the zoom is worked out again each time the scroll
 * area's viewport is resized.
 */
#include "platform/grid/gridpreview.h"

#include "platform/grid/gridprinter.h"
#include "platform/win/dialogs.h"
#include "platform/win/screenplace.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace nelbo {

namespace {

constexpr double MetresPerInch = 0.0254;
// Used on both sides of the page in refresh and setFit.
constexpr int PageMargin = 12; // screen pixels of grey around the page
// Zoom In multiplies by this and Zoom Out divides: from 1, two steps in give 1.5625.
constexpr double ZoomStep = 1.25;
constexpr double MinZoom = 0.1;
constexpr double MaxZoom = 8;

// FitNone keeps the zoom the user chose; the other two are worked out again in setFit.
enum Fit { FitNone, FitWidth, FitPage };

} // namespace

// The shown page: painted when it is first shown at a size, kept until the page or the size
// changes.
class GridPreview::PageView : public QWidget {
public:
    explicit PageView(GridPreview& preview) : m_preview(preview) { setAttribute(Qt::WA_OpaquePaintEvent); }

    // Scale of the paper at the screen's resolution; 1 is real size.
    double zoom = 1;
    int fit = FitPage;

    // The paper at the zoom, in screen pixels.
    QSize paperSize() const
    {
        // The page layout is in points, 72 to the inch: A4's 595 by 842 points at 96 dpi and zoom
        // 1 give 793 by 1123 pixels. The qMax keeps a tiny zoom from giving an empty image.
        const QSizeF inches = m_preview.m_printer.pageLayout().fullRectPoints().size() / 72.0;
        return QSize(qMax(1, qRound(inches.width() * logicalDpiX() * zoom)),
                     qMax(1, qRound(inches.height() * logicalDpiY() * zoom)));
    }

    void refresh()
    {
        // Dropping the image makes the next paint render anew; the fixed size gives the scroll
        // area its range.
        m_shown = QImage();
        const QSize paper = paperSize();
        setFixedSize(paper + QSize(2 * PageMargin, 2 * PageMargin));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        const QSize paper = paperSize();
        // Rendering happens here, on paint, and only when the size or the page differs, so only
        // the shown page is held.
        if (m_shown.size() != paper || m_shownPage != m_preview.m_page) {
            m_shown = m_preview.renderPage(m_preview.m_page, paper);
            m_shownPage = m_preview.m_page;
        }
        const QRect page(QPoint(PageMargin, PageMargin), paper);
        // A shadow 3 pixels down and right, with the page drawn over it.
        painter.fillRect(page.translated(3, 3), palette().color(QPalette::Shadow));
        painter.drawImage(page.topLeft(), m_shown);
    }

private:
    GridPreview& m_preview;
    QImage m_shown;
    // -1 so that the first paint always renders.
    int m_shownPage = -1;
};

GridPreview::GridPreview(const TDBGrid& grid, const PrintInfo& info, int rowSelector, QPrinter& printer,
                         QWidget* parent)
    : QDialog(parent), m_grid(grid), m_info(info), m_rowSelector(rowSelector), m_printer(printer)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    auto* tools = new QToolBar(this);
    // Page moves show arrows; the other commands show their names, clearer than any stock icon,
    // with an access key. Tab reaches every button, as it does in a dialog.
    const auto add = [this, tools](const char* name, const QString& text, const QIcon& icon, const QKeySequence& key,
                                   auto slot) {
        QAction* action = tools->addAction(icon, text);
        action->setObjectName(QString::fromLatin1(name));
        action->setIconText(text);
        action->setShortcut(key);
        // Only commands with a key name it in their tool tip after the text.
        if (!key.isEmpty())
            action->setToolTip(QStringLiteral("%1 (%2)").arg(action->toolTip(), key.toString(QKeySequence::NativeText)));
        tools->widgetForAction(action)->setFocusPolicy(Qt::TabFocus);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    const auto arrow = [this](QStyle::StandardPixmap icon) { return style()->standardIcon(icon); };
    // Print first: a narrow window folds the end of the bar away.
    add("Print", QStringLiteral("&Print..."), QIcon(), QKeySequence::Print, [this] { print(); });
    tools->addSeparator();
    add("First", QStringLiteral("First page"), arrow(QStyle::SP_MediaSkipBackward), QKeySequence(Qt::CTRL | Qt::Key_Home),
        [this] { setCurrentPage(0); });
    add("Previous", QStringLiteral("Previous page"), arrow(QStyle::SP_MediaSeekBackward), QKeySequence(Qt::Key_PageUp),
        [this] { setCurrentPage(m_page - 1); });
    m_pageBox = new QSpinBox(tools);
    m_pageBox->setObjectName(QStringLiteral("PageNumber"));
    m_pageBox->setAccessibleName(QStringLiteral("Page"));
    // With tracking off, typing "12" does not jump to page 1 first; the page changes once the
    // number is committed.
    m_pageBox->setKeyboardTracking(false);
    tools->addWidget(m_pageBox);
    m_pageTotal = new QLabel(tools);
    tools->addWidget(m_pageTotal);
    // Only user edits arrive here: the code sets the box with its signals blocked.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { setCurrentPage(value - 1); });
    add("Next", QStringLiteral("Next page"), arrow(QStyle::SP_MediaSeekForward), QKeySequence(Qt::Key_PageDown),
        [this] { setCurrentPage(m_page + 1); });
    add("Last", QStringLiteral("Last page"), arrow(QStyle::SP_MediaSkipForward), QKeySequence(Qt::CTRL | Qt::Key_End),
        [this] { setCurrentPage(pageCount() - 1); });
    tools->addSeparator();
    add("FitWidth", QStringLiteral("Fit &Width"), QIcon(), QKeySequence(), [this] { setFit(FitWidth); });
    add("FitPage", QStringLiteral("Fit Pa&ge"), QIcon(), QKeySequence(), [this] { setFit(FitPage); });
    add("ZoomIn", QStringLiteral("Zoom &In"), QIcon(), QKeySequence::ZoomIn, [this] { zoomBy(ZoomStep); });
    add("ZoomOut", QStringLiteral("Zoom &Out"), QIcon(), QKeySequence::ZoomOut, [this] { zoomBy(1 / ZoomStep); });
    tools->addSeparator();
    add("Portrait", QStringLiteral("Por&trait"), QIcon(), QKeySequence(), [this] { turn(false); });
    add("Landscape", QStringLiteral("&Landscape"), QIcon(), QKeySequence(), [this] { turn(true); });
    add("PageSetup", QStringLiteral("Page Set&up..."), QIcon(), QKeySequence(), [this] { pageSetup(); });

    m_view = new PageView(*this);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);
    m_scroll->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(m_scroll, 1);
    // Placing the dialog first gives it a size; the viewport's Resize event then refits the page
    // through eventFilter once the final size is known.
    fitToScreen();
    relayout();
}

GridPreview::~GridPreview() = default;

void GridPreview::fitToScreen()
{
    // A page's reading size over the middle of the window that asked for it, less where the
    // screen is smaller.
    QRect wanted(QPoint(0, 0), QSize(860, 900));
    if (const QWidget* asker = parentWidget())
        wanted.moveCenter(asker->window()->frameGeometry().center());
    placeOnScreen(*this, wanted);
}

int GridPreview::pageCount() const
{
    return m_layout->pageCount();
}

QAction* GridPreview::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

void GridPreview::setCurrentPage(int page)
{
    // Out-of-range requests are bounded: Next on the last of 5 pages asks for index 5, gets 4, and
    // returns without repainting.
    page = qBound(0, page, pageCount() - 1);
    // The box is set with its signals blocked, so this does not call back into setCurrentPage.
    if (m_pageBox->value() != page + 1) {
        const QSignalBlocker quiet(m_pageBox);
        m_pageBox->setValue(page + 1);
    }
    if (page == m_page)
        return;
    m_page = page;
    showPage();
}

QImage GridPreview::renderPage(int page, const QSize& size) const
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Fonts resolve at the printer's resolution, so each line breaks and trims as printed.
    const int dpi = m_printer.resolution();
    // Image resolution in dots per metre: 600 dpi gives 23622.
    image.setDotsPerMeterX(qRound(dpi / MetresPerInch));
    image.setDotsPerMeterY(qRound(dpi / MetresPerInch));
    const QPageLayout paper = m_printer.pageLayout();
    const QRectF full = paper.fullRectPixels(dpi);
    const QRectF area = paper.paintRectPixels(dpi);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Maps printer pixels onto the image: an A4 page about 4961 pixels wide at 600 dpi goes into a
    // 794-pixel image at a scale of about 0.16. The origin then moves to the printable area's
    // corner, and the clip keeps painting out of the margins.
    painter.scale(size.width() / full.width(), size.height() / full.height());
    painter.translate(area.topLeft());
    painter.setClipRect(QRectF(QPointF(0, 0), area.size()));
    m_layout->paintPage(painter, page);
    return image;
}

bool GridPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Only the viewport's resize refits, and only in a fit mode; a zoom the user chose stays.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_view->fit != FitNone)
        setFit(m_view->fit);
    return QDialog::eventFilter(watched, event);
}

void GridPreview::relayout()
{
    // A new layout each time, since the printable area sets the bands and rows per page and so the
    // page count.
    m_layout = std::make_unique<GridPrinter>(m_grid, m_info, m_rowSelector, m_printer);
    const int pages = pageCount();
    {
        const QSignalBlocker quiet(m_pageBox);
        m_pageBox->setRange(1, pages);
    }
    m_pageTotal->setText(QStringLiteral(" of %1 ").arg(pages));
    // The current page is kept in the new count: going from 10 pages to 6 while on page 8 moves to
    // page 6.
    m_page = qBound(0, m_page, pages - 1);
    {
        const QSignalBlocker quiet(m_pageBox);
        m_pageBox->setValue(m_page + 1);
    }
    setFit(m_view->fit);
}

void GridPreview::showPage()
{
    m_view->update();
    // Each newly shown page starts at its top.
    m_scroll->verticalScrollBar()->setValue(0);
}

void GridPreview::zoomBy(double factor)
{
    // Zooming leaves the fit mode, so a later resize keeps the chosen zoom.
    m_view->fit = FitNone;
    m_view->zoom = qBound(MinZoom, m_view->zoom * factor, MaxZoom);
    m_view->refresh();
}

void GridPreview::setFit(int fit)
{
    m_view->fit = fit;
    if (fit != FitNone) {
        // With the zoom at 1, paperSize gives real size, and the fit ratio is taken from it: a
        // viewport 421 wide leaves 397 of room, so a 794-pixel paper fits its width at 0.5;
        // FitPage also divides the room's height by the paper's and takes the smaller.
        m_view->zoom = 1;
        const QSizeF paper = m_view->paperSize();
        const QSize room = m_scroll->viewport()->size() - QSize(2 * PageMargin, 2 * PageMargin);
        double zoom = room.width() / paper.width();
        if (fit == FitPage)
            zoom = qMin(zoom, room.height() / paper.height());
        m_view->zoom = qBound(MinZoom, zoom, MaxZoom);
    }
    m_view->refresh();
}

void GridPreview::turn(bool landscape)
{
    // Set on the printer itself, so the print made after the dialog closes uses it.
    m_printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    relayout();
}

void GridPreview::pageSetup()
{
    // The layout is rebuilt only when the set-up is confirmed.
    if (PageSetup(m_printer))
        relayout();
}

void GridPreview::print()
{
    if (!PrinterSetup(m_printer, QStringLiteral("Print")))
        return;
    // The print dialog was confirmed; closing the preview leaves the printing to the caller.
    // Cancelling keeps the preview open.
    m_printAsked = true;
    accept();
}

} // namespace nelbo
