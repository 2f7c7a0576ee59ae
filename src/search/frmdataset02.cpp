/*
 * Builds and lays out the search window: a filter frame that can be collapsed, over a horizontal
 * split of the program tree and a right-hand column. That column holds the tab bar with the file
 * list, the description browser and the file buttons. Widget signals go to handler methods, and
 * resizes of the filter frame, the button panel and the right splitter come back through
 * eventFilter to the matching layout step. Load resets the selection and picks a default
 * program-tree node, Activate lays the controls out and opens the filters, and node clicks reload
 * the file list for the current tab. VbError exceptions are shown through reportErrors rather than
 * passed on.
 */
#include "search/frmdataset02.h"

#include "platform/browser/webbrowser.h"
#include "platform/tree/sstree.h"
#include "platform/win/documentkeys.h"
#include "platform/win/errnums.h"
#include "platform/win/mousepointer.h"
#include "platform/win/runtime.h"
#include "refdata/shellhooks.h"
#include "refdata/surveynames.h"
#include "search/filelist.h"
#include "search/filelistpointer.h"
#include "search/imagelist.h"
#include "search/searchselection.h"
#include "shell/helpservices.h"
#include "shell/helpservicespages.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/mainpanel.h"
#include "shell/startpanel.h"
#include "shell/statusbar.h"
#include "shell/windowlist.h"
#include "trees/searchhooks.h"
#include "trees/treefont.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

namespace nelbo {

namespace {

// The help key under which Load registers this window's help IDs.
const QString FormKey = QStringLiteral("Search_By_Geographic_Area_Industry_Product_Line_or_Data_Item");
// The toggle's two captions. A click passes their first four letters, "Hide" or "Show", to
// ToggleSearch, which compares them in upper case.
const QString HideFilters = QStringLiteral("Hide all Fil&ters");
const QString ShowFilters = QStringLiteral("Show all Fil&ters");
// Height of the open filter pane, converted to pixels by the constructor and by ToggleSearch.
constexpr int OpenFilterHeight = 2600; // twips
// Height kept for the file-button panel at the foot of the right column, both as its least height
// and in setPaneHeight's sharing.
constexpr int ButtonPanelHeight = 585;
// The filter frame's layout (twips): Reset all beside the filter labels, or under them on the
// history box's row once the labels beside it would be narrower than LeastLabelWidth.
constexpr int EdgeGap = 100;
// Gap kept between Reset all and the labels, or between Reset all and the history box.
constexpr int ResetGap = 300;
constexpr int HeaderGap = 60;
// With Reset all beside the labels at the edge, the toggle's designed left lies this far left of
// Reset all's left side.
constexpr int ToggleBeforeReset = 1650;
constexpr int LeastLabelWidth = 3000;
// Top of the history box's row, where Reset all goes when it drops under the labels.
constexpr int ResetUnderTop = 2160;

QFont sansSerif(double points, bool bold = false)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// A button at its designed place, widened where the face that stands in for the designed font
// needs more room for the caption.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect place)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFont(sansSerif(9.75));
    b->setGeometry(place);
    // Only ever widens: a size hint narrower than the designed width leaves the designed width.
    b->resize(qMax(b->width(), b->sizeHint().width()), b->height());
    return b;
}

// The history box toggles wherever its coloured band is clicked, not only over its caption.
class BandCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// A label whose text, where its width cuts it, ends in an ellipsis and shows whole as its tip.
// The text itself stays whole for the code that reads it.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        drawFrame(&painter);
        QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        // Cut text is forced to the left so the ellipsis falls at its right end. Text that fits
        // keeps the label's own alignment.
        const Qt::Alignment align = elided() ? (alignment() & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft : alignment();
        // Left-aligned text keeps the indent a framed label gives it.
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + indentation());
        // The elided copy is made on each paint from the current room, so a resize cuts the text
        // again without setting new text.
        style()->drawItemText(&painter, room, int(QStyle::visualAlignment(layoutDirection(), align)), palette(),
                              isEnabled(), fontMetrics().elidedText(text(), Qt::ElideRight, room.width()),
                              foregroundRole());
    }

    bool event(QEvent* event) override
    {
        // A tip that has been set wins. The whole text is offered only when no tip is set and the
        // text is actually cut.
        if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && elided()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
            return true;
        }
        return QLabel::event(event);
    }

private:
    int indentation() const
    {
        // A set indent is used as it is. With a negative indent, a framed label indents by half an
        // 'x' less the margin, and an unframed one not at all.
        if (indent() >= 0)
            return indent();
        return frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin() : 0;
    }

    bool elided() const
    {
        // Measures against the same room paintEvent draws into, so the whole-text tip appears
        // exactly when the ellipsis does.
        return fontMetrics().horizontalAdvance(text()) > contentsRect().width() - 2 * margin() - indentation();
    }
};

// The left edge comes in pixels, from the buttons' measured right edge, while the top and size are
// given in twips. The plain text format keeps captions from being read as rich text.
QLabel* filterLabel(QWidget* parent, const char* name, const QString& caption, int top, int left)
{
    auto* label = new ElidedLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(sansSerif(12));
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral("background-color: white; padding-left: 2px;"));
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(left, twipsToPixels(top), twipsToPixels(6780), twipsToPixels(345));
    return label;
}

// Does nothing before the main form exists. Otherwise it sets mnuTMenu(1), which is disabled while
// this window is active and enabled again when it deactivates or closes.
void enableSearchMenu(bool enabled)
{
    if (!MainFormLoaded())
        return;
    if (QAction* entry = MainForm().menuEntry(IndexedName(QStringLiteral("mnuTMenu"), 1)))
        entry->setEnabled(enabled);
}

} // namespace

// The window is deleted on close. The filter pane's height is set once the outer splitter exists;
// setPaneHeight copes with a splitter not yet laid out by taking at least one pixel more than the
// asked height as its total.
frmDataSet02::frmDataSet02(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDataSet02"));
    setWindowTitle(QStringLiteral("Search by Geographic Area, Industry, Product Line, or Data Item"));
    setWindowIcon(StartPanel::buttonIcon(1));
    setAttribute(Qt::WA_DeleteOnClose);
    buildFilterFrame();
    buildLowerPanes();
    sssDataSet = new QSplitter(Qt::Vertical, this);
    sssDataSet->setObjectName(QStringLiteral("sssDataSet"));
    sssDataSet->setChildrenCollapsible(false);
    sssDataSet->addWidget(sssAdvSearch);
    sssDataSet->addWidget(m_lowerSplit);
    sssDataSet->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sssDataSet);
    resize(twipsToPixels(12930), twipsToPixels(2595 + 5535));
    setPaneHeight(0, twipsToPixels(OpenFilterHeight));
    RegisterLoadedWindow(this, QStringLiteral("Search"));
}

frmDataSet02::~frmDataSet02() = default;

void frmDataSet02::buildFilterFrame()
{
    sssAdvSearch = new QFrame(this);
    sssAdvSearch->setObjectName(QStringLiteral("sssAdvSearch"));
    sssAdvSearch->setMinimumHeight(0);
    sssAdvSearch->setMinimumWidth(0);
    // The tip is set to the full text, so ElidedLabel never adds its own tip here and the header
    // always shows its whole text on hover.
    lblHeader = new ElidedLabel(QStringLiteral("Change filter(s) to narrow down the list of available files"), sssAdvSearch);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    lblHeader->setToolTip(lblHeader->text());
    lblHeader->setFont(sansSerif(13.5, true));
    lblHeader->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblHeader->move(twipsToPixels(240), twipsToPixels(60));
    lblHeader->adjustSize();
    cmdGeo = button(sssAdvSearch, "cmdGeo", QStringLiteral("Change &Geographic Area..."), twipsRect(120, 480, 2835, 375));
    cmdIndProd = button(sssAdvSearch, "cmdIndProd", QStringLiteral("Change Industr&y or Product..."),
                        twipsRect(120, 900, 2835, 375));
    cmdFldType = button(sssAdvSearch, "cmdFldType", QStringLiteral("Change Other Di&mension..."),
                        twipsRect(120, 1320, 2835, 375));
    cmdDataItem = button(sssAdvSearch, "cmdDataItem", QStringLiteral("Change &Data Item..."),
                         twipsRect(120, 1740, 2835, 375));
    // The four buttons share the width of the widest; their labels keep the designed gap.
    int filterButtonWidth = 0;
    for (const QPushButton* b : {cmdGeo, cmdIndProd, cmdFldType, cmdDataItem})
        filterButtonWidth = qMax(filterButtonWidth, b->width());
    for (QPushButton* b : {cmdGeo, cmdIndProd, cmdFldType, cmdDataItem})
        b->resize(filterButtonWidth, b->height());
    // The labels start the designed 105 twips (3060 − 120 − 2835) after the buttons' right edge,
    // so widened buttons push the labels right instead of overlapping them.
    const int labelLeft = cmdGeo->geometry().right() + 1 + twipsToPixels(3060 - 120 - 2835);
    lblGeo = filterLabel(sssAdvSearch, "lblGeo", QStringLiteral("Geo"), 480, labelLeft);
    lblIndProd = filterLabel(sssAdvSearch, "lblIndProd", QStringLiteral("Ind or Prod"), 900, labelLeft);
    lblFldType = filterLabel(sssAdvSearch, "lblFldType", QStringLiteral("Other"), 1320, labelLeft);
    lblDataItems = filterLabel(sssAdvSearch, "lblDataItems", QStringLiteral("Data"), 1740, labelLeft);
    chkHistory = new BandCheckBox(QStringLiteral("I&nclude Historical Data"), sssAdvSearch);
    chkHistory->setObjectName(QStringLiteral("chkHistory"));
    chkHistory->setFont(sansSerif(9.75));
    // Light blue behind the box and caption; the box itself stays white, as check boxes are.
    QPalette historyColours = chkHistory->palette();
    historyColours.setColor(chkHistory->backgroundRole(), QColor(128, 128, 255));
    chkHistory->setPalette(historyColours);
    chkHistory->setAutoFillBackground(true);
    chkHistory->setGeometry(twipsRect(300, 2160, 5715, 255));
    // Its light blue backs the box and its caption only, not an empty bar beyond them.
    chkHistory->resize(qMin(chkHistory->width(), chkHistory->sizeHint().width() + twipsToPixels(60)),
                       chkHistory->height());
    // Reset all starts tall enough to span the four filter rows. layoutFilterFrame later moves it,
    // and may drop it to a single row.
    cmdReset = button(sssAdvSearch, "cmdReset", QStringLiteral("&Reset all"), twipsRect(10500, 480, 735, 1635));
    cmdSearch = button(sssAdvSearch, "cmdSearch", ShowFilters, twipsRect(10500, 60, 2355, 375));
    // The toggle is measured with both captions, so its least width fits either one. It then shows
    // "Hide", matching the filters that the constructor opens.
    m_toggleLeastWidth = cmdSearch->sizeHint().width();
    cmdSearch->setText(HideFilters);
    m_toggleLeastWidth = qMax(m_toggleLeastWidth, cmdSearch->sizeHint().width());
    m_toggleWidth = qMax(cmdSearch->width(), m_toggleLeastWidth);
    // The controls follow the frame's own width, whenever and however it changes.
    sssAdvSearch->installEventFilter(this);

    connect(cmdGeo, &QPushButton::clicked, this, [this] { sscmdGeo_Click(); });
    connect(cmdIndProd, &QPushButton::clicked, this, [this] { sscmdIndProd_Click(); });
    connect(cmdFldType, &QPushButton::clicked, this, [this] { sscmdFldType_Click(); });
    connect(cmdDataItem, &QPushButton::clicked, this, [this] { sscmdDataItem_Click(); });
    connect(cmdReset, &QPushButton::clicked, this, [this] { sscmdReset_Click(); });
    // Every change of the box runs the history command, also one made by code (Reset all).
    connect(chkHistory, &QCheckBox::stateChanged, this, [this](int state) {
        sschkHistory_Click(static_cast<short>(state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0));
    });
    // A click on "Hide…" passes "Hide" and collapses the filters; a click on "Show…" passes "Show"
    // and opens them. Each click therefore flips the pane to the other state.
    connect(cmdSearch, &QPushButton::clicked, this, [this] { ToggleSearch(cmdSearch->text().left(4)); });
}

void frmDataSet02::buildLowerPanes()
{
    ssSearchTree = new SSTree(this);
    ssSearchTree->setObjectName(QStringLiteral("ssSearchTree"));
    // The search tree fills itself on demand through TreePrepare and TreeFetch, and here both
    // always pass tab 0.
    ssSearchTree->setLoadOnDemand(true);
    ssSearchTree->setImageList(DataSetImages());
    connect(ssSearchTree, &SSTree::TreePrepare, this, [this](TreeNode* parent, bool&) { SearchPrepare(parent, 0); });
    connect(ssSearchTree, &SSTree::TreeFetch, this, [this](FetchBuffer& buffer) { SearchFetch(buffer, 0); });
    connect(ssSearchTree, &SSTree::NodeClick, this, [this](TreeNode*) { DoNodeClick(); });
    connect(ssSearchTree, &SSTree::MouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint& p) { ssSearchTree_MouseDown(b, p); });

    // Pane 2: the tabs, the count line and the file tree.
    m_fileListPane = new QWidget(this);
    m_fileListPane->setObjectName(QStringLiteral("sssFileNames"));
    sstabAvail = new QTabBar(m_fileListPane);
    sstabAvail->setObjectName(QStringLiteral("sstabAvail"));
    sstabAvail->addTab(QStringLiteral("All Files"));
    sstabAvail->addTab(QStringLiteral("Available Files"));
    sstabAvail->addTab(QStringLiteral("Planned Files"));
    sstabAvail->setExpanding(false);
    auto* countRow = new QWidget(m_fileListPane);
    // The same light blue as the history box's band.
    countRow->setStyleSheet(QStringLiteral("background-color: rgb(128, 128, 255);"));
    auto* countLayout = new QHBoxLayout(countRow);
    countLayout->setContentsMargins(4, 2, 4, 2);
    lblDataSetCnt = new QLabel(countRow);
    lblDataSetCnt->setObjectName(QStringLiteral("lblDataSetCnt"));
    lblDataSetCnt->setFont(sansSerif(12, true));
    auto* criteria = new QLabel(QStringLiteral("Files meeting above criteria"), countRow);
    criteria->setFont(sansSerif(12, true));
    // In a narrow window the count stays whole and the words before it give way.
    criteria->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    countLayout->addWidget(criteria);
    countLayout->addStretch();
    countLayout->addWidget(lblDataSetCnt);
    ssFileNames = new SSTree(m_fileListPane);
    ssFileNames->setObjectName(QStringLiteral("ssFileNames"));
    ssFileNames->setImageList(DataSetImages());
    ssFileNames->setMouseTracking(true);
    auto* fileLayout = new QVBoxLayout(m_fileListPane);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->setSpacing(0);
    fileLayout->addWidget(sstabAvail);
    fileLayout->addWidget(countRow);
    fileLayout->addWidget(ssFileNames, 1);
    // The lambda keeps the previous index, so sstabAvail_Click receives the tab just left rather
    // than the one chosen. The first change reports 0, the tab open at start.
    connect(sstabAvail, &QTabBar::currentChanged, this, [this, previous = 0](int index) mutable {
        const int before = previous;
        previous = index;
        sstabAvail_Click(before);
    });
    connect(ssFileNames, &SSTree::NodeClick, this, [this](TreeNode* node) { ssFileNames_NodeClick(node); });
    // A double-click, like Enter (key 13) below, acts as View Data, but only while that button is
    // enabled.
    connect(ssFileNames, &SSTree::DblClick, this, [this] {
        if (cmdDataSet[0]->isEnabled())
            cmdDataSet_Click(0);
    });
    connect(ssFileNames, &SSTree::KeyPress, this, [this](int key) {
        if (key == 13 && cmdDataSet[0]->isEnabled())
            cmdDataSet_Click(0);
    });
    // The tip is built with the tab that is current at each move, so switching tabs changes the
    // tips without reconnecting.
    FollowFileListPointer(ssFileNames, this,
                          [this](const TreeNode& node) { return FileNodeTip(node, sstabAvail->currentIndex()); });

    // Pane 3: the description toolbar and browser.
    m_descPane = new QWidget(this);
    m_descPane->setObjectName(QStringLiteral("sssFileDesc"));
    tbFileDesc = new QToolBar(m_descPane);
    tbFileDesc->setObjectName(QStringLiteral("tbFileDesc"));
    tbFileDesc->setOrientation(Qt::Vertical);
    const QList<QIcon> images = DataSetImages();
    // The image constants are 1-based. QList::value gives an empty icon for an index out of range.
    AddDocumentKeys(tbFileDesc,
                    {{"save", "Save current file description", images.value(imgSave - 1)},
                     {"print", "print current file description", images.value(imgPrint - 1)},
                     {"preview", "Print preview of current file description", images.value(imgPreview - 1)}},
                    this, [this](const QString& key) { tbFileDesc_ButtonClick(key); });
    wbFileDesc = new WebBrowser(m_descPane);
    wbFileDesc->setObjectName(QStringLiteral("wbFileDesc"));
    auto* descLayout = new QHBoxLayout(m_descPane);
    descLayout->setContentsMargins(0, 0, 0, 0);
    descLayout->addWidget(tbFileDesc);
    descLayout->addWidget(wbFileDesc, 1);

    // Pane 4: the file buttons, centred in their panel.
    sspnlButtons = new QWidget(this);
    sspnlButtons->setObjectName(QStringLiteral("sspnlButtons"));
    sspnlButtons->setMinimumHeight(twipsToPixels(ButtonPanelHeight));
    sspnlBtnTable = new QWidget(sspnlButtons);
    sspnlBtnTable->setObjectName(QStringLiteral("sspnlBtnTable"));
    const char* const captions[] = {"&View Data", "Print &File Description", "&Check Data Availability",
                                    "&Print File List", "He&lp"};
    int left = 0;
    // Buttons 1 and 2 are created but hidden and take no room. The others sit side by side 60
    // twips apart, so `left` ends just past a trailing gap.
    for (int i = 0; i < 5; ++i) {
        cmdDataSet[i] = button(sspnlBtnTable, "cmdDataSet", QLatin1String(captions[i]),
                               QRect(left, twipsToPixels(45), twipsToPixels(1215), twipsToPixels(495)));
        cmdDataSet[i]->setObjectName(IndexedName(QStringLiteral("cmdDataSet"), i));
        if (i == 1 || i == 2)
            cmdDataSet[i]->setVisible(false);
        else
            left += cmdDataSet[i]->width() + twipsToPixels(60);
        connect(cmdDataSet[i], &QPushButton::clicked, this, [this, i] { cmdDataSet_Click(i); });
    }
    // The table is as wide as the visible buttons plus that gap. The panel never narrows below it,
    // and layoutButtonPanel places it whenever the panel is resized.
    sspnlBtnTable->resize(left, twipsToPixels(ButtonPanelHeight));
    sspnlButtons->setMinimumWidth(left);
    sspnlButtons->installEventFilter(this);

    m_rightSplit = new QSplitter(Qt::Vertical, this);
    m_rightSplit->setChildrenCollapsible(false);
    m_rightSplit->addWidget(m_fileListPane);
    m_rightSplit->addWidget(m_descPane);
    m_rightSplit->addWidget(sspnlButtons);
    m_rightSplit->setStretchFactor(1, 1);
    // Its panes are shared out again whenever it changes height, once the tree beside it has
    // its new height.
    m_rightSplit->installEventFilter(this);
    m_lowerSplit = new QSplitter(Qt::Horizontal, this);
    m_lowerSplit->setChildrenCollapsible(false);
    m_lowerSplit->addWidget(ssSearchTree);
    m_lowerSplit->addWidget(m_rightSplit);
    // The starting split between the program tree and the right column is given in twips. With
    // stretch factor 1, later width changes go to the right column.
    m_lowerSplit->setSizes({twipsToPixels(5745), twipsToPixels(7140)});
    m_lowerSplit->setStretchFactor(1, 1);
}

// Maps the pane numbers 0–4 to their widgets. Any other number gives null, which paneHeight reads
// as height 0.
QWidget* frmDataSet02::pane(int index) const
{
    switch (index) {
    case 0: return sssAdvSearch;
    case 1: return ssSearchTree;
    case 2: return m_fileListPane;
    case 3: return m_descPane;
    case 4: return sspnlButtons;
    default: return nullptr;
    }
}

int frmDataSet02::paneHeight(int index) const
{
    const QWidget* p = pane(index);
    return p ? p->height() : 0;
}

// Only panes 0 and 2 can be sized; other indices are ignored.
void frmDataSet02::setPaneHeight(int index, int height)
{
    if (index == 0) {
        // Pane 0 gets the asked height and the lower split gets the rest. The total is raised to
        // height + 1 so the lower part keeps at least a pixel when the splitter is smaller than
        // asked.
        const int total = qMax(sssDataSet->height(), height + 1);
        sssDataSet->setSizes({height, total - height});
    } else if (index == 2) {
        const int total = m_rightSplit->height();
        const int buttons = twipsToPixels(ButtonPanelHeight);
        // The description keeps two fifths of the room it shares with the file list, so that
        // it opens with more than its heading in view.
        const int shared = qMax(0, total - buttons);
        // Example: total 500 with buttons 39 px gives shared 461 and a least description of
        // qMax(40, 184) = 184. Asked for 600, the files therefore get 277, the description 184 and
        // the buttons 39.
        const int files = qMin(height, shared - qMax(40, shared * 2 / 5));
        m_rightSplit->setSizes({qMax(0, files), qMax(40, shared - files), buttons});
    }
}

void frmDataSet02::shareRightPanes()
{
    // The file list is asked for three quarters of the program tree's height, and setPaneHeight
    // then caps it so the description keeps its share.
    setPaneHeight(2, int(paneHeight(1) * 0.75));
}

void frmDataSet02::Load()
{
    // The product and valid-value trees of the industry picker name their data column here.
    SetSearchPRODFldName = [](const QString& name) { frmDataSet02Selection.PRODFldName = name; };
    try {
        SetHelpIDs(this, FormKey);
    } catch (const VbError& e) {
        ShowError(e);
    }
    // The SQL strings are cleared and HistFlag unset before sscmdReset_Click runs, and only
    // afterwards is a default node selected. Errors from the help IDs and from the selection are
    // shown rather than thrown.
    DataSet02Selection& sel = frmDataSet02Selection;
    sel.SQLStr.clear();
    sel.SQLWhere.clear();
    sel.HistFlag = false; // the history box starts clear
    sscmdReset_Click();
    reportErrors([this] { SelectDefaultNode(); });
    SayUnreadSurveyNames(QStringLiteral("the programme tree shows codes instead"));
    HelpPagesUsable(QStringLiteral("File descriptions"));
}

void frmDataSet02::Activate()
{
    {
        // The hourglass guard ends at the closing brace, before raise() brings the window forward.
        MousePointerGuard hourglass;
        enableSearchMenu(false);
        layoutControls();
        if (MainFormLoaded())
            MainForm().sbStatusBar()->Panel(QStringLiteral("pnlRecs"))->clear();
        cmdSearch->setVisible(true);
        shareRightPanes();
        // Each activation reopens the filter pane, even when it had been hidden.
        ToggleSearch(QStringLiteral("SHOW"));
    }
    raise();
}

void frmDataSet02::Deactivate()
{
    if (MainFormLoaded()) {
        // Hides the main form's File Close entry when this window stops being active.
        if (QAction* close = MainForm().menuEntry(QStringLiteral("mnuFileClose")))
            close->setVisible(false);
    }
    enableSearchMenu(true);
}

void frmDataSet02::closeEvent(QCloseEvent* event)
{
    enableSearchMenu(true);
    if (!QCoreApplication::closingDown())
        CheckMainPanel(this);
    QWidget::closeEvent(event);
}

void frmDataSet02::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

bool frmDataSet02::eventFilter(QObject* watched, QEvent* event)
{
    // Only resize events are acted on. Every event still goes on to the base class, so nothing is
    // consumed here.
    if (event->type() == QEvent::Resize) {
        if (watched == sssAdvSearch)
            layoutFilterFrame();
        else if (watched == sspnlButtons)
            layoutButtonPanel();
        else if (watched == m_rightSplit)
            shareRightPanes();
    }
    return QWidget::eventFilter(watched, event);
}

void frmDataSet02::layoutControls()
{
    layoutFilterFrame();
    layoutButtonPanel();
    shareRightPanes();
}

void frmDataSet02::layoutFilterFrame()
{
    // `edge` is the frame's usable right end, EdgeGap in from its side.
    const int edge = sssAdvSearch->width() - twipsToPixels(EdgeGap);
    const int resetWidth = cmdReset->width();
    const int rowsTop = cmdGeo->y();
    const int rowsBottom = cmdDataItem->geometry().bottom() + 1;
    // Example at 15 twips per pixel: edge 890, Reset 49 wide, ResetGap 20 and labels at x 200 give
    // 890 − 49 − 20 − 200 = 621. That is at least LeastLabelWidth's 200, so Reset stays beside the
    // labels.
    const bool resetBeside =
        edge - resetWidth - twipsToPixels(ResetGap) - lblGeo->x() >= twipsToPixels(LeastLabelWidth);
    if (resetBeside) {
        cmdReset->setGeometry(edge - resetWidth, rowsTop, resetWidth, rowsBottom - rowsTop);
    } else {
        // Under the labels it keeps clear of the history box, even where that leaves the frame.
        const int left = qMax(edge - resetWidth, chkHistory->geometry().right() + 1 + twipsToPixels(ResetGap));
        cmdReset->setGeometry(left, twipsToPixels(ResetUnderTop), resetWidth, cmdDataItem->height());
    }
    // When Reset all is beside them, the labels end one gap before it; when it is underneath, they
    // run to the edge.
    const int labelsEnd = resetBeside ? cmdReset->x() - twipsToPixels(ResetGap) : edge;
    const int labelWidth = qMax(0, labelsEnd - lblGeo->x());
    for (QLabel* label : {lblGeo, lblIndProd, lblFldType, lblDataItems})
        label->resize(labelWidth, label->height());
    layoutHeaderRow(edge, labelWidth);
}

void frmDataSet02::layoutHeaderRow(int edge, int labelWidth)
{
    // The filter toggle stands at its designed place while the header's text fits before it;
    // where it does not, the toggle moves right and then narrows, down to what its captions need.
    const int headerLeft = lblHeader->x();
    const int headerText = lblHeader->fontMetrics().horizontalAdvance(lblHeader->text());
    const int headerEnd = headerLeft + headerText + twipsToPixels(HeaderGap);
    // The lesser of two lefts: ToggleBeforeReset before Reset all's side, or the toggle's full
    // width in from the edge.
    const int designedLeft = qMin(edge - cmdReset->width() - twipsToPixels(ToggleBeforeReset), edge - m_toggleWidth);
    // qBound(min, v, max) is qMax(min, qMin(v, max)). The toggle starts at the header's end,
    // capped where its least width still fits before the edge, but never left of its designed
    // place.
    const int toggleLeft = qBound(designedLeft, headerEnd, edge - m_toggleLeastWidth);
    // The width shrinks only when less than the toggle's preferred width remains between its left
    // and the edge.
    const int toggleWidth = qMin(m_toggleWidth, edge - toggleLeft);
    cmdSearch->setGeometry(toggleLeft, cmdSearch->y(), toggleWidth, cmdSearch->height());
    // The header takes the labels' width, more where its text needs it, but never runs under
    // the toggle.
    const int headerRoom = cmdSearch->x() - headerLeft - twipsToPixels(HeaderGap);
    lblHeader->resize(qMax(0, qMin(qMax(labelWidth, headerText), headerRoom)), lblHeader->height());
}

void frmDataSet02::layoutButtonPanel()
{
    // A quarter of the panel in from the left, less where the buttons would run past its end.
    const int outer = sspnlButtons->width();
    const int inner = sspnlBtnTable->width();
    // Example: a panel of 800 with a table of 400 gives 200, a quarter. A panel of 500 with a
    // table of 450 gives qMin(125, 50) = 50. A table as wide as the panel or wider starts at 0.
    sspnlBtnTable->move(inner < outer ? qMin(outer / 4, outer - inner) : 0, 0);
}

void frmDataSet02::ToggleSearch(const QString& SearchType)
{
    // BASIC and HIDE collapse the filters to the toggle's height plus 75 twips, while ADVANCE,
    // ADVAN and SHOW open them. Any other text changes nothing.
    const QString type = SearchType.toUpper();
    if (type == QLatin1String("BASIC") || type == QLatin1String("HIDE")) {
        setPaneHeight(0, cmdSearch->height() + twipsToPixels(75));
        cmdSearch->setText(ShowFilters);
    } else if (type == QLatin1String("ADVANCE") || type == QLatin1String("ADVAN") || type == QLatin1String("SHOW")) {
        setPaneHeight(0, twipsToPixels(OpenFilterHeight));
        cmdSearch->setText(HideFilters);
    }
}

void frmDataSet02::SetFormFont()
{
    // Before the main form exists, both trees keep their current font. Afterwards they take the
    // main form's grid font at its size setting.
    if (!MainFormLoaded())
        return;
    QFont font(MainForm().GridFont);
    font.setPointSizeF(MainForm().FontSize.toDouble());
    ssSearchTree->setFont(font);
    ssFileNames->setFont(font);
}

void frmDataSet02::RefreshFilterLabels()
{
    DataSet02Selection& sel = frmDataSet02Selection;
    lblGeo->setText(sel.GeoCodeLabel);
    lblIndProd->setText(sel.IndCodeLabel);
    lblDataItems->setText(sel.DataItemLabel);
    lblFldType->setText(sel.DataTypeLabel);
    sel.lblGeoCaption = sel.GeoCodeLabel;
    sel.lblIndProdCaption = sel.IndCodeLabel;
    sel.lblDataItemsCaption = sel.DataItemLabel;
    sel.lblFldTypeCaption = sel.DataTypeLabel;
    ssSearchTree->Refresh();
    lblDataSetCnt->repaint();
    sel.setSector(QString());
    // An existing selection is kept and only expanded and scrolled into view. Otherwise TL is
    // chosen when the tree has more than one node and TL exists, else the first node. An empty
    // tree returns before anything is selected.
    if (!ssSearchTree->SelectedItem()) {
        if (ssSearchTree->Nodes()->Count() == 0)
            return;
        TreeNode* node = ssSearchTree->Nodes()->Count() > 1 ? ssSearchTree->Nodes()->find(QStringLiteral("TL")) : nullptr;
        ssSearchTree->setSelectedItem(node ? node : ssSearchTree->Nodes()->FirstNode());
    }
    TreeNode* selected = ssSearchTree->SelectedItem();
    selected->setExpanded(true);
    selected->EnsureVisible();
}

void frmDataSet02::SearchPrepare(TreeNode* ParentNode, int TabNum)
{
    // Preparation errors are shown and swallowed. SearchFetch below does not wrap its call, so its
    // errors go on to the caller.
    reportErrors([&] { m_treeLoader.SearchPrepare(ParentNode, TabNum); });
}

void frmDataSet02::SearchFetch(FetchBuffer& FetchBuffer, int TabNum)
{
    m_treeLoader.SearchFetch(FetchBuffer, TabNum);
}

void frmDataSet02::DoNodeClick()
{
    TreeNode* node = ssSearchTree->SelectedItem();
    if (!node) {
        // No programme has files for the filters: nothing of the last list may stay live.
        if (ssSearchTree->Nodes()->Count() == 0)
            showNoFiles();
        return;
    }
    // Only nodes of levels 1 and 2 rebuild the file list for the current tab. Every selected node,
    // whatever its level, has its description shown.
    if (node->Level() == 1 || node->Level() == 2)
        loadFileNames(node, sstabAvail->currentIndex());
    ShowFileDesc(node->Text(), node->NodeKey());
}

void frmDataSet02::SelectDefaultNode()
{
    SSTreeModel* nodes = ssSearchTree->Nodes();
    // Leaves an existing selection alone and does nothing on an empty tree. Otherwise it prefers
    // TL when there is more than one node.
    if (ssSearchTree->SelectedItem() || nodes->Count() == 0)
        return;
    TreeNode* node = nodes->Count() > 1 ? nodes->find(QStringLiteral("TL")) : nullptr;
    ssSearchTree->setSelectedItem(node ? node : nodes->FirstNode());
    TreeNode* selected = ssSearchTree->SelectedItem();
    selected->setExpanded(true);
    selected->EnsureVisible();
}

void frmDataSet02::ssSearchTree_MouseDown(Qt::MouseButton button, const QPoint& point)
{
    if (button != Qt::RightButton)
        return;
    if (TreeNode* node = ssSearchTree->HitTest(point))
        ShowStatus(node->Key(), false);
}

// Runs the command, turning a VbError into a shown message and false. Other exceptions pass
// through uncaught.
bool frmDataSet02::reportErrors(const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const VbError& e) {
        ShowError(e);
        return false;
    }
}

} // namespace nelbo
