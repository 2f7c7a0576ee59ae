/*
 * Runs the reference-documents browser: a toolbar for save and print, a folder tree on the left
 * and a web browser on the right. ShowReferenceDocuments keeps one window and sets its root. That
 * calls ChangeRootNode, which prepares the panes (running Load the first time), then clears and
 * refreshes the tree. The tree's fetches call back into LoadTree with the root node or a node's
 * children, and clicking a document opens its path in the browser. m_cancelled records a missing
 * folder so the message is shown once and the window closes, and m_closing keeps the close from
 * running twice.
 */
#include "quickreports/frmhelp.h"

#include "platform/browser/webbrowser.h"
#include "platform/tree/sstree.h"
#include "platform/win/dialogs.h"
#include "platform/win/documentkeys.h"
#include "platform/win/files.h"
#include "platform/win/mousepointer.h"
#include "platform/win/vberror.h"
#include "quickreports/refdocschild.h"
#include "quickreports/refdocsimages.h"
#include "quickreports/refdocsnodes.h"
#include "refdata/datalocation.h"
#include "refdata/shellhooks.h"
#include "shell/editions.h"
#include "shell/mainform.h"
#include "shell/mainpanel.h"
#include "shell/windowlist.h"
#include "trees/treefont.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace nelbo {

namespace {

// The pointer becomes null when the window is destroyed, and closeEvent clears it earlier.
QPointer<frmHelp> openHelpWindow;

// Shares of a width that the tree pane takes: of the main window's when a root is set, of
// the browser's own on every resize.
constexpr double RootTreeShare = 0.35;
// For example, a main window 1000 wide gives the tree 350, while a help window 1000 wide gives it
// 300 after a resize.
constexpr double ResizeTreeShare = 0.3;

} // namespace

frmHelp::frmHelp(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowIcon(RefDocImage(imgBook));
    RegisterLoadedWindow(this, QString());
    buildControls();
}

void frmHelp::buildControls()
{
    tbHelp = new QToolBar;
    tbHelp->setObjectName(QStringLiteral("tbHelp"));
    tbHelp->setToolButtonStyle(Qt::ToolButtonIconOnly);
    AddDocumentKeys(tbHelp,
                    {{"Save", "Save the document", RefDocImage(imgSave)},
                     {"Print", "Print the document", RefDocImage(imgPrint)},
                     {"PrintPreview", "Preview the printed document", RefDocImage(imgPrintPreview)}},
                    this, [this](const QString& key) { tbHelp_ButtonClick(key); });

    ssHelp = new SSTree;
    ssHelp->setObjectName(QStringLiteral("ssHelp"));
    ssHelp->setImageList(RefDocImages());
    connect(ssHelp, &SSTree::TreeFetch, this, &frmHelp::ssHelp_TreeFetch);
    connect(ssHelp, &SSTree::NodeClick, this, &frmHelp::ssHelp_NodeClick);

    wbHelp = new WebBrowser;
    wbHelp->setObjectName(QStringLiteral("wbHelp"));

    sssHelp = new QSplitter(Qt::Horizontal);
    sssHelp->setObjectName(QStringLiteral("sssHelp"));
    sssHelp->addWidget(ssHelp);
    sssHelp->addWidget(wbHelp);
    sssHelp->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbHelp);
    layout->addWidget(sssHelp, 1);
}

void frmHelp::setRootDir(const QString& newRootDir)
{
    m_rootDir = newRootDir;
    ChangeRootNode();
}

void frmHelp::ChangeRootNode()
{
    SetupDispPanes();
    // A missing folder closes the window instead of loading an empty tree.
    if (!FolderExists(m_rootDir)) {
        // Load has already shown the message and set m_cancelled when the folder was missing at
        // the first load.
        if (!m_cancelled)
            showMissingFolder(); // the load has not said it already
        m_cancelled = true;
        closeWindow();
        return;
    }
    // Once emptied, the tree's next fetch has no parent, so it loads the single root node for
    // m_rootDir.
    ssHelp->Nodes()->Clear();
    ssHelp->Refresh();
    // The first node is the root; it is expanded and selected so its children are fetched at once.
    if (TreeNode* root = ssHelp->Nodes()->FirstNode()) {
        root->setExpanded(true);
        ssHelp->setSelectedItem(root);
    }
    showBlankPage();
    ssHelp->setVisible(true);
}

void frmHelp::SetupDispPanes()
{
    ssHelp->setVisible(false);
    // Before the main window is loaded, the help window's own width is used instead.
    setTreePaneWidth(int(RootTreeShare * (MainFormLoaded() ? MainForm().width() : width())));
    // Load runs once per window; later root changes skip it.
    if (!m_loaded)
        Load();
    ShowReferenceChild(this);
}

void frmHelp::Load()
{
    m_loaded = true;
    setWindowTitle(EditionTitle);
    showBlankPage();
    m_cancelled = false;
    ShowMainPanel(false);
    if (!FolderExists(m_rootDir)) {
        showMissingFolder();
        m_cancelled = true;
    }
}

void frmHelp::showMissingFolder()
{
    MsgBox(QStringLiteral("Directory: ") + m_rootDir + QStringLiteral(" is not found.\r\nNo help available"), vbOKOnly);
}

void frmHelp::showBlankPage()
{
    wbHelp->Navigate(AuxilFile(QStringLiteral("Blank.htm")));
}

void frmHelp::LoadTree(FetchBuffer& buffer, const QList<RefDocNode>& nodes)
{
    MousePointerGuard hourglass;
    // Tree nodes are drawn 2 points larger than the tree font, so 8 becomes 10.
    const int size = TreeFontSize() + 2;
    for (const RefDocNode& each : nodes) {
        try {
            TreeNode* node = buffer.Add(each.Key, each.Text, each.Image, each.SelectedImage, each.NodeKey);
            node->setChildState(each.ChildState);
            node->setFontSize(size);
            node->setFontBold(each.Bold);
        } catch (const VbError& error) {
            // A key that is already in the tree is skipped. Any other error is shown and the rest
            // of the batch is dropped.
            if (error.number() == err::TreeKeyNotUnique)
                continue;
            ShowError(error);
            return;
        }
    }
}

void frmHelp::ssHelp_TreeFetch(FetchBuffer& buffer)
{
    MousePointerGuard hourglass;
    TreeNode* parent = buffer.Parent();
    // Every child comes in the first batch; later batches add nothing.
    if (buffer.LastNode())
        return;
    // A fetch with no parent is the top level, which holds only the root node.
    if (!parent)
        LoadTree(buffer, {RefDocRootNode(m_rootDir)});
    else
        LoadTree(buffer, RefDocChildren(parent->NodeKey(), parent->Text()));
}

void frmHelp::ssHelp_NodeClick(TreeNode* node)
{
    if (!node)
        return;
    MousePointerGuard hourglass;
    try {
        if (node->Parent() && !node->Key().isEmpty())
            wbHelp->Navigate(node->Key()); // a document: its Key is its path
        else
            showBlankPage(); // the root or a folder
    } catch (const VbError& error) {
        ShowError(error);
    }
}

void frmHelp::tbHelp_ButtonClick(const QString& key)
{
    wbHelp->RunDocumentKey(key);
}

void frmHelp::Activate()
{
    // A window whose folder was missing closes as soon as it is activated, rather than coming
    // forward empty.
    if (m_cancelled)
        closeWindow();
    else
        raise();
}

void frmHelp::closeWindow()
{
    // While closeEvent is running, the frame is not asked to close again. Closing the frame, not
    // the widget, also removes the window's container.
    if (!m_closing)
        WindowFrame(this)->close();
}

void frmHelp::setTreePaneWidth(int treeWidth)
{
    // The total is at least the tree's width, so the browser's share never goes below zero. For
    // example, a splitter 800 wide with a tree of 240 gives {240, 560}, and one 0 wide gives {240,
    // 0}.
    const int total = qMax(sssHelp->width(), treeWidth);
    sssHelp->setSizes({treeWidth, qMax(0, total - treeWidth)});
}

void frmHelp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Each resize resets the tree to 30% of the help window's width and discards any width the
    // user dragged.
    setTreePaneWidth(int(ResizeTreeShare * width()));
}

void frmHelp::closeEvent(QCloseEvent* event)
{
    // Only the first close event releases the shared pointer and checks the main panel; later ones
    // just reach QWidget.
    if (!m_closing) {
        m_closing = true;
        if (openHelpWindow == this)
            openHelpWindow = nullptr; // the next root loads a new window
        // During application shutdown the main panel is not checked.
        if (!QCoreApplication::closingDown())
            CheckMainPanel(this);
    }
    QWidget::closeEvent(event);
}

frmHelp* HelpWindow()
{
    // This is null when no help window is open.
    return openHelpWindow.data();
}

void ShowReferenceDocuments(const QString& rootDir)
{
    if (!openHelpWindow) {
        auto* window = new frmHelp;
        openHelpWindow = window;
        // Activating the reference child runs Activate, so a cancelled window closes; the second
        // callback does nothing.
        AddReferenceChild(window, [window] { window->Activate(); }, [] {});
    }
    // The root is set on every call, so an open window switches to the new folder and reloads its
    // tree.
    openHelpWindow->setRootDir(rootDir);
}

} // namespace nelbo
