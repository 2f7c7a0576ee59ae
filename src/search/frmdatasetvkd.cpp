/*
 * Builds a vertical splitter of tab strip, count label, file tree, description splitter and button
 * panel, wires the events, then runs the load. The load refreshes the hidden programme tree,
 * selects its working and default nodes, and lists that node's files for tab 0. Tab changes and
 * programme node clicks both go through DoNodeClick, which reloads the file list and the
 * description. File clicks set the buttons and the description. Loading the programme tree is
 * passed to m_programs, and the file list, counts and button states come from the Vkd helpers.
 * ShowDataSetVKD makes a new window only while g_chooser is null.
 */
#include "search/frmdatasetvkd.h"

#include "platform/browser/webbrowser.h"
#include "platform/tree/sstree.h"
#include "platform/win/dialogs.h"
#include "platform/win/documentkeys.h"
#include "platform/win/mousepointer.h"
#include "platform/win/runtime.h"
#include "refdata/datafile.h"
#include "refdata/datalocation.h"
#include "refdata/shellhooks.h"
#include "refdata/surveynames.h"
#include "search/datasetvkdstate.h"
#include "search/filedesc.h"
#include "search/filelistpointer.h"
#include "search/imagelist.h"
#include "search/programtree.h"
#include "search/searchwindow.h"
#include "search/vkdfilelist.h"
#include "search/vkdpages.h"
#include "shell/childwindows.h"
#include "shell/editions.h"
#include "shell/helpservicespages.h"
#include "shell/infopages.h"
#include "shell/mainform.h"
#include "shell/mainpanel.h"
#include "shell/startpanel.h"
#include "shell/statusbar.h"
#include "shell/windowlist.h"

#include <QAction>
#include <QHelpEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <functional>
#include <numeric>

namespace nelbo {

namespace {

// A QPointer goes null when the chooser is destroyed, so the next ShowDataSetVKD builds a fresh
// window instead of reaching a deleted one.
QPointer<frmDataSetVKD> g_chooser;

struct TabLook {
    const char* caption;
    const char* tip;
    Qt::Alignment countAlignment;
};

// Tab by tab: caption, the tab strip's tool tip and where the count label puts its text.
const std::array<TabLook, 3> Tabs{{
    {"Geographic Tables", "Geographic files", Qt::AlignLeft},
    {"Hazardous Material Tables", "Hazardous material files", Qt::AlignHCenter},
    {"Export Tables", "Export files", Qt::AlignRight},
}};

// The window's own procedures trap no errors; whatever reaches an event is shown.
void guarded(const std::function<void()>& action)
{
    // Only VbError is caught here; any other exception still leaves the event handler.
    try {
        action();
    } catch (const VbError& e) {
        ShowError(e);
    }
}

// A new table window on CurrentFile, captioned with the file's title.
void openTableWindow(const QString& caption)
{
    childWindows().openTableWindow(caption);
}

} // namespace

frmDataSetVKD::frmDataSetVKD(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDataSetVKD"));
    setWindowTitle(QStringLiteral("Search by Geographic, Hazardous Materials, or Export Tables"));
    RegisterLoadedWindow(this, QStringLiteral("Search"));
    // The controls must exist before connectEvents connects to them, and the signals must be
    // connected before Form_Load, whose tree refresh relies on the prepare and fetch handlers.
    buildControls();
    // Connecting after buildControls means that adding the first tab, which makes it current, does
    // not run sstabAvail_Click.
    connectEvents();
    Form_Load();
}

frmDataSetVKD::~frmDataSetVKD() = default;

void frmDataSetVKD::buildControls()
{
    // The image constants count from one, so each lookup below subtracts one; value() gives an
    // empty icon for an index out of range.
    const QList<QIcon> images = DataSetImages();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    sssDataSet = new QSplitter(Qt::Vertical, this);
    sssDataSet->setObjectName(QStringLiteral("sssDataSet"));
    sssDataSet->setChildrenCollapsible(false);
    layout->addWidget(sssDataSet);

    sstabAvail = new QTabBar(sssDataSet);
    sstabAvail->setObjectName(QStringLiteral("sstabAvail"));
    sstabAvail->setExpanding(true);
    sstabAvail->setDrawBase(false);
    for (const TabLook& tab : Tabs)
        sstabAvail->addTab(QLatin1String(tab.caption));
    // Angle brackets mark the current tab. sstabAvail_Click strips them from the tab left and adds
    // them to the tab chosen.
    sstabAvail->setTabText(0, QLatin1Char('<') + sstabAvail->tabText(0) + QLatin1Char('>'));
    sstabAvail->setToolTip(QLatin1String(Tabs[0].tip));

    lblDataSetCnt = new QLabel(sssDataSet);
    lblDataSetCnt->setObjectName(QStringLiteral("lblDataSetCnt"));
    QFont countFont(QStringLiteral("MS Sans Serif"));
    countFont.setPointSize(12);
    countFont.setBold(true);
    lblDataSetCnt->setFont(countFont);
    lblDataSetCnt->setAutoFillBackground(true);
    QPalette countPalette = lblDataSetCnt->palette();
    countPalette.setColor(QPalette::Window, QColor(0x80, 0x80, 0xFF));
    lblDataSetCnt->setPalette(countPalette);
    lblDataSetCnt->setAlignment(Tabs[0].countAlignment | Qt::AlignVCenter);
    // The label keeps four pixels over its text's natural height, so the splitter cannot squeeze
    // or stretch it.
    lblDataSetCnt->setFixedHeight(lblDataSetCnt->sizeHint().height() + 4);

    ssFileNames = new SSTree(sssDataSet);
    ssFileNames->setObjectName(QStringLiteral("ssFileNames"));
    ssFileNames->setLoadOnDemand(false);
    ssFileNames->setImageList(images);
    // The filter is on the viewport because the tree's tool tip events arrive there; eventFilter
    // handles them.
    ssFileNames->viewport()->installEventFilter(this);

    sssFileDesc = new QSplitter(Qt::Horizontal, sssDataSet);
    sssFileDesc->setObjectName(QStringLiteral("sssFileDesc"));
    sssFileDesc->setChildrenCollapsible(false);
    tbFileDesc = new QToolBar(sssFileDesc);
    tbFileDesc->setObjectName(QStringLiteral("tbFileDesc"));
    tbFileDesc->setOrientation(Qt::Vertical);
    AddDocumentKeys(tbFileDesc,
                    {{"save", "Save current file description", images.value(imgSave - 1)},
                     {"print", "print current file description", images.value(imgPrint - 1)},
                     {"preview", "Print preview of current file description", images.value(imgPreview - 1)}},
                    this, [this](const QString& key) { tbFileDesc_ButtonClick(key); });
    wbFileDesc = new WebBrowser(sssFileDesc);
    wbFileDesc->setObjectName(QStringLiteral("wbFileDesc"));
    sssFileDesc->setStretchFactor(1, 1);

    sspnlButtons = new QWidget(sssDataSet);
    sspnlButtons->setObjectName(QStringLiteral("sspnlButtons"));
    sspnlBtnTable = new QWidget(sspnlButtons);
    sspnlBtnTable->setObjectName(QStringLiteral("sspnlBtnTable"));
    auto* row = new QHBoxLayout(sspnlBtnTable);
    row->setContentsMargins(4, 4, 4, 4);
    // He&lp, as in the first edition's search window: Alt+H opens the Help menu.
    const char* captions[] = {"&View Data", "Print &File Description", "&Check Data Availability", "&Print File List",
                              "He&lp"};
    for (int i = 0; i < 5; ++i) {
        cmdDataSet[i] = new QPushButton(QLatin1String(captions[i]), sspnlBtnTable);
        cmdDataSet[i]->setObjectName(QStringLiteral("cmdDataSet(%1)").arg(i));
        // The minimum size is 1215 by 495 twips, converted to pixels for the current screen.
        cmdDataSet[i]->setMinimumSize(twipsToPixels(1215), twipsToPixels(495));
        // Buttons 1 and 2 are built but hidden, so only View Data, Print File List and Help show.
        cmdDataSet[i]->setVisible(i != 1 && i != 2);
        row->addWidget(cmdDataSet[i]);
    }
    sspnlBtnTable->adjustSize();
    // adjustSize fits the table to its row of buttons. The panel then takes that height, and
    // Form_Resize places the table horizontally inside it.
    sspnlButtons->setFixedHeight(sspnlBtnTable->height());

    // The panes are 0 tab strip, 1 count label, 2 file tree, 3 description, 4 buttons. Only the
    // file tree and the description grow with the window; Form_Activate relies on these five
    // indexes.
    for (int pane = 0; pane < sssDataSet->count(); ++pane)
        sssDataSet->setStretchFactor(pane, pane == 2 || pane == 3 ? 1 : 0);

    // The programme tree sits outside the splitter and is never shown. Its selected node only
    // decides which files the list loads.
    ssSearchTree = new SSTree(this);
    ssSearchTree->setObjectName(QStringLiteral("ssSearchTree"));
    ssSearchTree->hide();
}

void frmDataSetVKD::connectEvents()
{
    // The hidden tree has no tabs of its own, so its prepare and fetch always pass tab 0, and the
    // cancel flag is left untouched.
    connect(ssSearchTree, &SSTree::TreePrepare, this, [this](TreeNode* parent, bool&) {
        SearchPrepare(parent, 0);
    });
    connect(ssSearchTree, &SSTree::TreeFetch, this, [this](FetchBuffer& buffer) { SearchFetch(buffer, 0); });
    connect(ssSearchTree, &SSTree::NodeClick, this, [this](TreeNode*) {
        // The stored WHERE clause is cleared before the node's files are reloaded, as
        // sstabAvail_Click also does.
        frmDataSetVKDState.SQLWhere.clear();
        guarded([this] { DoNodeClick(); });
    });
    connect(sstabAvail, &QTabBar::currentChanged, this, [this](int) {
        // currentChanged gives only the new index, so m_currentTab keeps the old one for removing
        // its brackets. Example: moving from tab 0 to tab 2 passes previous 0 and stores 2.
        const int previous = m_currentTab;
        m_currentTab = sstabAvail->currentIndex();
        guarded([this, previous] { sstabAvail_Click(previous); });
    });
    for (int i = 0; i < 5; ++i)
        connect(cmdDataSet[i], &QPushButton::clicked, this, [this, i] { cmdDataSet_Click(i); });
    connect(ssFileNames, &SSTree::NodeClick, this, &frmDataSetVKD::ssFileNames_NodeClick);
    connect(ssFileNames, &SSTree::DblClick, this, &frmDataSetVKD::ssFileNames_DblClick);
    connect(ssFileNames, &SSTree::KeyPress, this, &frmDataSetVKD::ssFileNames_KeyPress);
    FollowFileListPointer(ssFileNames, this, VkdFileNodeTip);
    if (MainFormLoaded()) {
        // Form_Activate runs only when the sub window made active is this window's own frame; with
        // no main form there is no activation hook.
        connect(MainForm().mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (sub && sub == WindowFrame(this))
                Form_Activate();
        });
    }
}

void frmDataSetVKD::Form_Load()
{
    // A failure in any step skips the later steps, but the state below is still cleared.
    guarded([this] {
        SetFormFont();
        InitSearchTree();
        SelectDefaultNode();
        DoNodeClick();
    });
    frmDataSetVKDState.SQLStr.clear();
    frmDataSetVKDState.SQLWhere.clear();
    SayUnreadSurveyNames(QStringLiteral("the programme tree shows codes instead"));
    HelpPagesUsable(QStringLiteral("File descriptions"));
}

void frmDataSetVKD::SearchPrepare(TreeNode* ParentNode, int TabNum)
{
    m_programs.SearchPrepare(ParentNode, TabNum);
}

void frmDataSetVKD::SearchFetch(FetchBuffer& FetchBuffer, int TabNum)
{
    m_programs.SearchFetch(FetchBuffer, TabNum);
}

void frmDataSetVKD::InitSearchTree()
{
    ssSearchTree->Refresh();
    lblDataSetCnt->repaint();
    // The sector is cleared before the working node is chosen on the fresh tree.
    frmDataSetVKDState.setSector(QString());
    VkdSelectWorkingNode(*ssSearchTree->Nodes());
}

void frmDataSetVKD::SelectDefaultNode()
{
    VkdSelectDefaultNode(*ssSearchTree->Nodes());
}

void frmDataSetVKD::DoNodeClick()
{
    TreeNode* node = ssSearchTree->SelectedItem();
    if (!node)
        return;
    // Only nodes on levels 1 and 2 reload the file list; a node on any other level only changes
    // the description.
    if (node->Level() == 1 || node->Level() == 2)
        LoadFileNames(sstabAvail->currentIndex());
    ShowFileDesc(node->Text(), node->NodeKey());
}

void frmDataSetVKD::LoadFileNames(int tab)
{
    const QString count = VkdLoadFileNames(*ssFileNames->Nodes(), tab);
    // An empty count leaves the label's previous text showing.
    if (!count.isEmpty())
        lblDataSetCnt->setText(count);
}

void frmDataSetVKD::ShowFileDesc(const QString&, const QString& key)
{
    // A node without a key leaves the current page in place.
    if (!key.isEmpty())
        wbFileDesc->Navigate(VkdFileDescPath(key));
}

void frmDataSetVKD::SetFormFont()
{
    if (!MainFormLoaded())
        return;
    const frmMain& main = MainForm();
    QFont font(main.GridFont);
    // A font size that is zero, negative or not a number falls back to DefaultFontSize.
    font.setPointSizeF(main.FontSize.toDouble() > 0 ? main.FontSize.toDouble() : double(DefaultFontSize));
    ssFileNames->setFont(font);
}

void frmDataSetVKD::Form_Activate()
{
    MousePointerGuard hourglass;
    Form_Resize();
    if (MainFormLoaded())
        MainForm().sbStatusBar()->Panel(QStringLiteral("pnlRecs"))->clear();
    // The file tree gets half the window height and the description takes what is left after panes
    // 0, 1 and 4. Example: total 600, fixed 80, window height 640 gives a tree of 320 and a
    // description of 200, clamped at zero.
    QList<int> sizes = sssDataSet->sizes();
    const int total = std::accumulate(sizes.cbegin(), sizes.cend(), 0);
    const int tree = height() / 2;
    const int fixed = sizes[0] + sizes[1] + sizes[4];
    sizes[2] = tree;
    sizes[3] = qMax(total - fixed - tree, 0);
    sssDataSet->setSizes(sizes);
}

void frmDataSetVKD::Form_Resize()
{
    // The button table is centred only when it is narrower than the panel. Example: width 800 and
    // table 300 give left 250; otherwise it sits at the left edge.
    const int left = sspnlBtnTable->width() < sspnlButtons->width() ? width() / 2 - sspnlBtnTable->width() / 2 : 0;
    sspnlBtnTable->move(left, 0);
}

void frmDataSetVKD::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmDataSetVKD::closeEvent(QCloseEvent* event)
{
    CheckMainPanel(this);
    QWidget::closeEvent(event);
}

void frmDataSetVKD::sstabAvail_Click(int PreviousTab)
{
    frmDataSetVKDState.SQLWhere.clear();
    // The tab index is already the new one here, so DoNodeClick lists the new tab's files before
    // the captions change.
    DoNodeClick();
    const QString previous = sstabAvail->tabText(PreviousTab);
    if (previous.startsWith(QLatin1Char('<')))
        sstabAvail->setTabText(PreviousTab, previous.mid(1, previous.size() - 2));
    const int tab = sstabAvail->currentIndex();
    sstabAvail->setTabText(tab, QLatin1Char('<') + sstabAvail->tabText(tab) + QLatin1Char('>'));
    // The guard keeps the Tabs lookup inside its three entries.
    if (tab >= 0 && tab < int(Tabs.size())) {
        lblDataSetCnt->setAlignment(Tabs[tab].countAlignment | Qt::AlignVCenter);
        sstabAvail->setToolTip(QLatin1String(Tabs[tab].tip));
    }
}

void frmDataSetVKD::cmdDataSet_Click(int Index)
{
    guarded([this, Index] {
        switch (Index) {
        case 0: ViewData(); break;
        // Print File List shows the file-list page for the tab on view, not for the file chosen.
        case 3: ShowTabPage(VkdTabPage(sstabAvail->currentIndex())); break;
        case 4: ShowTabPage(VkdHelpPage); break;
        default: break; // the hidden buttons have no action
        }
    });
}

void frmDataSetVKD::ViewData()
{
    TreeNode* node = ssFileNames->SelectedItem();
    if (!node) {
        MsgBox(QStringLiteral("To open a file, select the filename and click View Data, or double click on the "
                              "filename.\nAll Available files have green checkmarks next to them."),
               vbInformation | vbOKOnly, EditionTitle);
        return;
    }
    // A node without a key or a tag, such as a heading, opens nothing and shows no message.
    if (node->Key().isEmpty() || node->Tag().isEmpty())
        return;
    // CurrentFile must be set before the table window opens, because the new window opens on it.
    CurrentFile = DataFilePath(DataPath, node->Tag(), node->Key());
    frmDataSetVKDState.GridTitle = node->Text();
    openTableWindow(node->Text());
    // View Data stays off until another file click re-enables it through ssFileNames_NodeClick.
    cmdDataSet[0]->setEnabled(false);
}

void frmDataSetVKD::ShowTabPage(const QString& page)
{
    ShowInfoPage(QStringLiteral("REPORT"), page + QLatin1Char(' ') + EditionTitle, page, EditionTitle);
}

void frmDataSetVKD::tbFileDesc_ButtonClick(const QString& key)
{
    guarded([this, key] {
        // A key the browser does not run produces a message instead of failing silently.
        if (!wbFileDesc->RunDocumentKey(key))
            MsgBox(QStringLiteral("nothing"));
    });
}

void frmDataSetVKD::ssFileNames_NodeClick(TreeNode* Node)
{
    // Buttons 0 to 2 are switched off first, so a null node leaves them off; Print File List and
    // Help are never touched here.
    for (int i = 0; i < 3; ++i)
        cmdDataSet[i]->setEnabled(false);
    if (!Node)
        return;
    guarded([this, Node] { ShowFileDesc(Node->Text(), Node->Key()); });
    const VkdNodeButtons enable = VkdButtonsFor(*Node);
    cmdDataSet[0]->setEnabled(enable.viewData);
    cmdDataSet[1]->setEnabled(enable.hidden);
    cmdDataSet[2]->setEnabled(enable.hidden);
}

void frmDataSetVKD::ssFileNames_DblClick()
{
    // Double click and Enter open a file only when View Data is enabled, so they follow the same
    // rules as the button.
    if (cmdDataSet[0]->isEnabled())
        cmdDataSet_Click(0);
}

void frmDataSetVKD::ssFileNames_KeyPress(int KeyAscii)
{
    // KeyAscii 13 is Enter.
    if (KeyAscii == 13)
        ssFileNames_DblClick();
}

bool frmDataSetVKD::eventFilter(QObject* watched, QEvent* event)
{
    // The file tree's tool tip is the tree's own, set as the pointer moves, not the nodes'.
    if (watched == ssFileNames->viewport() && event->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), ssFileNames->toolTip(), ssFileNames);
        // Returning true stops the viewport from showing its own tip as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ShowDataSetVKD()
{
    if (!g_chooser) {
        // When search is not usable, nothing is created or shown.
        if (!SearchUsable())
            return;
        auto* chooser = new frmDataSetVKD;
        g_chooser = chooser;
        if (MainFormLoaded()) {
            // Inside the main window the chooser becomes an MDI child with the start panel's
            // button 1 icon. Without a main window it is a top-level window deleted on close,
            // which clears g_chooser.
            QMdiSubWindow* frame = MainForm().addChildWindow(chooser);
            frame->setWindowIcon(StartPanel::buttonIcon(1));
            frame->showMaximized();
            return;
        }
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        chooser->showMaximized();
        return;
    }
    QWidget* frame = WindowFrame(g_chooser);
    // A minimised frame comes back maximised. Making the sub window active also fires the
    // activation hook, so Form_Activate re-sizes the panes.
    if (frame->isMinimized())
        frame->showMaximized();
    frame->show();
    frame->raise();
    frame->activateWindow();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
}

frmDataSetVKD* DataSetVKD()
{
    return g_chooser;
}

} // namespace nelbo
