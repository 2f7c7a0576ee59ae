/*
 * Hosts a report in a toolbar over a splitter, with the group tree on the left and the page view
 * on the right. ViewReport and Refresh get pages from the report source and hand them to
 * showPages, which passes them to the view, rebuilds the tree and then calls updateControls. The
 * first/previous/next/last buttons, the page keys and the typed page number go through
 * ShowNthPage, and a tree click also scrolls to where its group starts. updateControls then sets
 * every toolbar control again from the view's page and zoom. Print, Export and the pagesChanged
 * handler run inside guarded, so a VbError turns into a message box.
 */
#include "platform/report/crviewer.h"

#include "platform/report/reportdesign.h"
#include "platform/report/reportpages.h"
#include "platform/report/reportpageview.h"
#include "platform/win/dialogs.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QAction>
#include <QComboBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace nelbo::report {

namespace {

// The zoom list: label and code.
const QList<std::pair<QString, int>>& zoomChoices()
{
    // Built once, on the first call. The two fit entries carry the view's fit codes as item data
    // and the rest carry per cent; updateControls finds the entry to select by this data.
    static const QList<std::pair<QString, int>> choices = {
        {QStringLiteral("Page Width"), CRViewer::ZoomPageWidth}, {QStringLiteral("Whole Page"), CRViewer::ZoomWholePage},
        {QStringLiteral("400%"), 400}, {QStringLiteral("300%"), 300}, {QStringLiteral("200%"), 200},
        {QStringLiteral("150%"), 150}, {QStringLiteral("100%"), 100}, {QStringLiteral("75%"), 75},
        {QStringLiteral("50%"), 50}, {QStringLiteral("25%"), 25},
    };
    return choices;
}

// Runs a toolbar command; a failure is told in a message box, as a control does.
template <typename F> void guarded(F&& command)
{
    // Only VbError is caught; any other exception passes on to the caller. It is used where a
    // toolbar click or a signal starts the work, so no caller is left to catch the error.
    try {
        command();
    } catch (const VbError& e) {
        MsgBox(e.description(), vbExclamation);
    }
}

} // namespace

CRViewer::CRViewer(QWidget* parent)
    : QWidget(parent)
    , m_toolbar(new QToolBar(this))
    , m_splitter(new QSplitter(Qt::Horizontal, this))
    , m_groupTree(new QTreeWidget(m_splitter))
    , m_view(new ReportPageView(m_splitter))
    , m_pageBox(new QLineEdit(this))
    , m_pageOf(new QLabel(this))
    , m_zoomBox(new QComboBox(this))
{
    // Zero margins and spacing keep the toolbar flush with the splitter, and stretch 1 gives the
    // splitter all the extra height.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_splitter, 1);

    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolbar->setIconSize(QSize(16, 16));
    QStyle* s = style();
    // Export and Print stay disabled in updateControls until pages have been shown.
    m_export = m_toolbar->addAction(QStringLiteral("Export"), this, &CRViewer::ExportReport);
    m_export->setToolTip(QStringLiteral("Export the report to a PDF or CSV file"));
    m_print = m_toolbar->addAction(QStringLiteral("Print"), this, &CRViewer::PrintReport);
    m_print->setToolTip(QStringLiteral("Print the report"));
    // The checkable action passes its new checked state, and setDisplayGroupTree keeps the flag,
    // the pane and the check mark in step.
    m_tree = m_toolbar->addAction(QStringLiteral("Group Tree"), this, [this](bool on) { setDisplayGroupTree(on); });
    m_tree->setCheckable(true);
    m_tree->setToolTip(QStringLiteral("Show or hide the group tree"));
    m_toolbar->addSeparator();
    // The navigation buttons show only an icon, so the tooltip carries the name.
    m_first = m_toolbar->addAction(s->standardIcon(QStyle::SP_MediaSkipBackward), QString(), this, &CRViewer::ShowFirstPage);
    m_first->setToolTip(QStringLiteral("First page"));
    m_previous = m_toolbar->addAction(s->standardIcon(QStyle::SP_MediaSeekBackward), QString(), this, &CRViewer::ShowPreviousPage);
    m_previous->setToolTip(QStringLiteral("Previous page"));
    // The width fits five digits plus a little padding.
    m_pageBox->setFixedWidth(m_pageBox->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 10);
    m_pageBox->setAlignment(Qt::AlignRight);
    // QLineEdit emits returnPressed only for text the validator accepts, so goToTypedPage sees a
    // number from 1 to 999999. That number can still be past the last page.
    m_pageBox->setValidator(new QIntValidator(1, 999999, m_pageBox));
    m_pageBox->setToolTip(QStringLiteral("Page shown: type a page number and press Enter"));
    connect(m_pageBox, &QLineEdit::returnPressed, this, &CRViewer::goToTypedPage);
    m_toolbar->addWidget(m_pageBox);
    m_pageOf->setContentsMargins(4, 0, 4, 0);
    m_toolbar->addWidget(m_pageOf);
    m_next = m_toolbar->addAction(s->standardIcon(QStyle::SP_MediaSeekForward), QString(), this, &CRViewer::ShowNextPage);
    m_next->setToolTip(QStringLiteral("Next page"));
    m_last = m_toolbar->addAction(s->standardIcon(QStyle::SP_MediaSkipForward), QString(), this, &CRViewer::ShowLastPage);
    m_last->setToolTip(QStringLiteral("Last page"));
    m_toolbar->addSeparator();
    for (const auto& [label, code] : zoomChoices())
        m_zoomBox->addItem(label, code);
    m_zoomBox->setToolTip(QStringLiteral("Zoom"));
    // activated fires only on a user's choice, not on the setCurrentIndex in updateControls, so
    // choosing a zoom does not loop back.
    connect(m_zoomBox, &QComboBox::activated, this, &CRViewer::zoomChosen);
    m_toolbar->addWidget(m_zoomBox);
    m_toolbar->addSeparator();
    // The viewer only emits HelpClicked; whoever holds it decides what help means.
    QAction* help = m_toolbar->addAction(QStringLiteral("Help"), this, &CRViewer::HelpClicked);
    help->setToolTip(QStringLiteral("Help"));

    m_groupTree->setHeaderHidden(true);
    m_groupTree->setRootIsDecorated(true);
    m_groupTree->setMinimumWidth(120);
    // Both a click and activation (Enter or a double-click) jump to the group.
    connect(m_groupTree, &QTreeWidget::itemClicked, this, &CRViewer::groupChosen);
    connect(m_groupTree, &QTreeWidget::itemActivated, this, &CRViewer::groupChosen);
    // The tree keeps its width when the viewer is resized, and the page view takes the rest.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({180, 600});
    m_splitter->setChildrenCollapsible(false);
    // m_displayGroupTree starts false, so the pane starts hidden.
    m_groupTree->setVisible(m_displayGroupTree);

    // Tab in reading order: the page and zoom fields of the toolbar, the group tree, the page.
    // (The viewer is no focus proxy of its page: Tab would then pass over the tree.)
    setTabOrder(m_pageBox, m_zoomBox);
    setTabOrder(m_zoomBox, m_groupTree);
    setTabOrder(m_groupTree, m_view);
    // Start at 100%, then let updateControls select that zoom and disable navigation, since no
    // pages exist yet.
    m_view->setZoom(100);
    updateControls();
}

CRViewer::~CRViewer() = default;

void CRViewer::setReportSource(std::shared_ptr<ReportDesign> design)
{
    // Drops every connection from the old design to this viewer, so its pagesChanged no longer
    // redraws here. m_pages keeps the old pages until the next showPages.
    if (m_source)
        disconnect(m_source.get(), nullptr, this, nullptr);
    m_source = std::move(design);
    if (m_source) {
        // A printer set-up that changed the paper: show the pages laid out again.
        connect(m_source.get(), &ReportDesign::pagesChanged, this, [this] {
            // pages() already holds the new layout, because adoptPrinterPaper lays out before it
            // emits. The view is asked to keep its current page index.
            guarded([this] { showPages(m_source->pages(), m_view->page()); });
        });
    }
}

void CRViewer::ViewReport()
{
    if (!m_source)
        throw VbError(err::ObjectNotSet, QStringLiteral("The viewer has no report source."));
    // refresh() reads the tables again and lays the report out, and index 0 is the first page.
    showPages(m_source->refresh(), 0);
}

void CRViewer::Refresh()
{
    if (!m_source)
        throw VbError(err::ObjectNotSet, QStringLiteral("The viewer has no report source."));
    // Passes the view's current 0-based page, so the reader stays where they were.
    showPages(m_source->refresh(), m_view->page());
}

void CRViewer::showPages(std::shared_ptr<const ReportPages> pages, int index)
{
    // updateControls reads the page count from m_pages and the page from the view, so it has to
    // run after both are set.
    m_pages = std::move(pages);
    m_view->setPages(m_pages, index);
    fillGroupTree();
    updateControls();
}

void CRViewer::Zoom(int zoom)
{
    // The value goes to the view as given, and updateControls then selects or adds its zoom entry.
    m_view->setZoom(zoom);
    updateControls();
}

int CRViewer::zoom() const { return m_view->zoom(); }
int CRViewer::effectiveZoom() const { return m_view->effectiveZoom(); }

void CRViewer::ShowFirstPage() { ShowNthPage(1); }
// Previous and Next count from the current 1-based number and leave the rest to ShowNthPage.
void CRViewer::ShowPreviousPage() { ShowNthPage(GetCurrentPageNumber() - 1); }
void CRViewer::ShowNextPage() { ShowNthPage(GetCurrentPageNumber() + 1); }
void CRViewer::ShowLastPage() { ShowNthPage(pageCount()); }

void CRViewer::ShowNthPage(int page)
{
    // With no pages nothing happens, so the keys and buttons do nothing before a report is shown.
    if (pageCount() == 0)
        return;
    // The view counts pages from 0, so page 1 is index 0.
    m_view->setPage(page - 1);
    updateControls();
}

int CRViewer::GetCurrentPageNumber() const { return pageCount() == 0 ? 0 : m_view->page() + 1; }
int CRViewer::pageCount() const { return m_pages ? m_pages->pageCount() : 0; }

QString CRViewer::pageText() const
{
    // Joins the box and the label, so "1" and "of 3" give "1 of 3"; it is empty when there are no
    // pages.
    return pageCount() == 0 ? QString() : QStringLiteral("%1 %2").arg(m_pageBox->text(), m_pageOf->text());
}

void CRViewer::setDisplayGroupTree(bool on)
{
    m_displayGroupTree = on;
    m_groupTree->setVisible(on);
    updateControls();
}

void CRViewer::setEnableGroupTree(bool on)
{
    // This flag controls only the toolbar button, through updateControls; the pane follows
    // m_displayGroupTree.
    m_enableGroupTree = on;
    updateControls();
}

void CRViewer::setDisplayToolbar(bool on)
{
    m_displayToolbar = on;
    m_toolbar->setVisible(on);
}

void CRViewer::PrintReport()
{
    // Without a source nothing happens. PrintOut(true) opens the print dialog.
    if (m_source)
        guarded([this] { m_source->PrintOut(true); });
}

void CRViewer::ExportReport()
{
    if (m_source)
        guarded([this] { m_source->Export(true); });
}

void CRViewer::keyPressEvent(QKeyEvent* event)
{
    // PageDown and PageUp are always handled, and Home and End only with Ctrl. Every other key
    // goes to QWidget so it can reach the parent, and the early returns skip the accept at the
    // end.
    switch (event->key()) {
    case Qt::Key_PageDown: ShowNextPage(); break;
    case Qt::Key_PageUp: ShowPreviousPage(); break;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            ShowFirstPage();
            break;
        }
        QWidget::keyPressEvent(event);
        return;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            ShowLastPage();
            break;
        }
        QWidget::keyPressEvent(event);
        return;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void CRViewer::fillGroupTree()
{
    // The marks come in layout order, and each mark's level sets its depth. open holds the current
    // item for each level, so open.last() is the parent of the next deeper mark.
    m_groupTree->clear();
    if (!m_pages)
        return;
    QList<QTreeWidgetItem*> open; // the last item of each level
    for (int i = 0; i < m_pages->groups.size(); ++i) {
        const GroupMark& mark = m_pages->groups.at(i);
        // A level below 1 is treated as the outermost level.
        const int level = std::max(1, mark.level);
        // Keeps only the items of the levels above this mark, which makes a same-level or
        // shallower mark a sibling of an earlier one.
        while (open.size() >= level)
            open.removeLast();
        QTreeWidgetItem* item = open.isEmpty() ? new QTreeWidgetItem(m_groupTree) : new QTreeWidgetItem(open.last());
        item->setText(0, mark.label.isEmpty() ? QStringLiteral("(blank)") : mark.label);
        // The mark's index in the groups list, so groupChosen can look up its page and y.
        item->setData(0, Qt::UserRole, i);
        // Example: levels 1 then 3 give open=[A], then B under A with open=[A,B,B]. A later
        // level-2 mark pops back to [A] and also hangs under A.
        while (open.size() < level - 1) // a level without its own header: hang under the last one
            open.append(item);
        open.append(item);
    }
}

void CRViewer::groupChosen(QTreeWidgetItem* item)
{
    if (!item || !m_pages)
        return;
    const GroupMark& mark = m_pages->groups.at(item->data(0, Qt::UserRole).toInt());
    // mark.page is 0-based, so 1 is added for ShowNthPage; mark.y is the layout's y in points from
    // the top of that page.
    ShowNthPage(mark.page + 1);
    m_view->scrollToPoint(mark.y);
}

void CRViewer::goToTypedPage()
{
    // The updateControls after this rewrites the box from the page the view actually shows.
    ShowNthPage(m_pageBox->text().toInt());
    updateControls(); // also puts back the number when it was out of range
}

void CRViewer::zoomChosen(int index)
{
    // The item data is the zoom code, and for items that updateControls added it is the per cent.
    Zoom(m_zoomBox->itemData(index).toInt());
}

void CRViewer::updateControls()
{
    const int count = pageCount();
    const int current = GetCurrentPageNumber();
    // With no pages the box and the "of" label are cleared, and the box is disabled.
    m_pageBox->setText(count ? QString::number(current) : QString());
    m_pageOf->setText(count ? QStringLiteral("of %1").arg(count) : QString());
    m_pageBox->setEnabled(count > 0);
    // First and previous are enabled from page 2 on, next and last up to the next-to-last page.
    // With 3 pages on page 3, next and last are off; with none, current is 0 and all four are off.
    m_first->setEnabled(current > 1);
    m_previous->setEnabled(current > 1);
    m_next->setEnabled(current < count);
    m_last->setEnabled(current < count);
    // These follow whether pages are shown, not whether a source is set.
    m_export->setEnabled(m_pages != nullptr);
    m_print->setEnabled(m_pages != nullptr);
    m_tree->setVisible(m_enableGroupTree);
    m_tree->setChecked(m_displayGroupTree);

    const int zoom = m_view->zoom();
    // A zoom not in the list, for example 120 set through Zoom, is added as "120%" and stays in
    // the list. setCurrentIndex does not emit activated.
    int at = m_zoomBox->findData(zoom);
    if (at < 0) {
        m_zoomBox->addItem(QStringLiteral("%1%").arg(zoom), zoom);
        at = m_zoomBox->count() - 1;
    }
    m_zoomBox->setCurrentIndex(at);
}

} // namespace nelbo::report
