/*
 * Builds and runs the reference-maps window. A census geography tree with Get Map and Detach Map
 * sits on the left; on the right, a vertical splitter holds the map browser above a notes pane
 * with its own Save, Print and Preview toolbar. The window's public state is the static
 * PDFMapsState returned by PDFMaps(), which outlives the window. Activate reads DispMap,
 * CurrentMap and Dirty and may call cmdOK_Click, which copies the selected node's tag into
 * CurrentMap; ChangeMap then loads both pages and clears Dirty. Until a splitter bar is dragged,
 * sizePanes re-splits the map and notes panes at each activation and resize.
 */
#include "quickreports/frmpdfmaps.h"

#include "platform/browser/webbrowser.h"
#include "platform/tree/sstree.h"
#include "platform/win/documentkeys.h"
#include "platform/win/mousepointer.h"
#include "platform/win/runtime.h"
#include "platform/win/vberror.h"
#include "quickreports/pdfmapspages.h"
#include "quickreports/refdocschild.h"
#include "quickreports/refdocsimages.h"
#include "quickreports/refdocsnodes.h"
#include "refdata/datalocation.h"
#include "refdata/shellhooks.h"
#include "shell/documentwindow.h"
#include "shell/helpservicespages.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/mainpanel.h"
#include "shell/startpanel.h"
#include "shell/windowlist.h"
#include "trees/treeload.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace nelbo {

namespace {

// The loaded window, handed to ShowOnlyReferenceChild; a QPointer turns null by itself when the
// window is destroyed, and closeEvent clears it sooner so a closing window is not returned by
// PDFMapsWindow.
QPointer<frmPDFMaps> openMapsWindow;

// The inner button panel is this much narrower than the panel holding it.
constexpr int ButtonPanelInsetTwips = 125;
// While no splitter bar was dragged, the map pane takes this share of the tree pane's height.
constexpr double MapPaneShare = 0.85;

} // namespace

// A function-local static, so the state is created on first use and survives every open and close
// of the window; callers fill it before ShowPDFMaps.
PDFMapsState& PDFMaps()
{
    static PDFMapsState state;
    return state;
}

frmPDFMaps::frmPDFMaps(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPDFMaps"));
    setWindowTitle(QStringLiteral("Reference Maps"));
    setWindowIcon(StartPanel::buttonIcon(2));
    RegisterLoadedWindow(this, QStringLiteral("Maps"));
    buildControls();
}

void frmPDFMaps::buildControls()
{
    ssDispGeo = new SSTree;
    ssDispGeo->setObjectName(QStringLiteral("ssDispGeo"));
    // Both tree events go to the shared geography loaders with fixed flags (true for GeoPrepare,
    // false for GeoFetch); prepare runs under an hourglass cursor for its whole duration.
    connect(ssDispGeo, &SSTree::TreePrepare, this,
            [](TreeNode* parentNode, bool& answer) {
                MousePointerGuard hourglass;
                GeoPrepare(parentNode, answer, true);
            });
    connect(ssDispGeo, &SSTree::TreeFetch, this, [](FetchBuffer& buffer) { GeoFetch(buffer, false); });
    connect(ssDispGeo, &SSTree::NodeClick, this, &frmPDFMaps::ssDispGeo_NodeClick);
    connect(ssDispGeo, &SSTree::DblClick, this, &frmPDFMaps::ssDispGeo_DblClick);

    auto* treeColumn = new QWidget;
    auto* treeLayout = new QVBoxLayout(treeColumn);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(0);
    treeLayout->addWidget(ssDispGeo, 1);
    treeLayout->addWidget(buildButtonPanel());

    wbPDFMaps = new WebBrowser;
    wbPDFMaps->setObjectName(QStringLiteral("wbPDFMaps"));
    sssPages = new QSplitter(Qt::Vertical);
    sssPages->setObjectName(QStringLiteral("sssPages"));
    sssPages->addWidget(wbPDFMaps);
    sssPages->addWidget(buildNotesPane());

    sssPDFMap = new QSplitter(Qt::Horizontal);
    sssPDFMap->setObjectName(QStringLiteral("sssPDFMap"));
    sssPDFMap->addWidget(treeColumn);
    sssPDFMap->addWidget(sssPages);
    // Only the right side stretches on resize; the tree column keeps the width it was given.
    sssPDFMap->setStretchFactor(0, 0);
    sssPDFMap->setStretchFactor(1, 1);
    sssPDFMap->setSizes({twipsToPixels(4200), twipsToPixels(11000)});
    // A drag of either splitter sets m_splitterMoved for the rest of the window's life, after
    // which resizeEvent and Activate stop calling sizePanes and the user's split is kept.
    for (QSplitter* splitter : {sssPDFMap, sssPages})
        connect(splitter, &QSplitter::splitterMoved, this, [this] { m_splitterMoved = true; });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sssPDFMap);
}

QWidget* frmPDFMaps::buildButtonPanel()
{
    sspnlButtons = new QWidget;
    sspnlButtons->setObjectName(QStringLiteral("sspnlButtons"));
    auto* outer = new QHBoxLayout(sspnlButtons);
    const int inset = twipsToPixels(ButtonPanelInsetTwips);
    // The right margin takes inset - inset / 2 so an odd pixel is not lost: an inset of 9 gives
    // left 4 and right 5, which add back to 9.
    outer->setContentsMargins(inset / 2, inset / 2, inset - inset / 2, inset / 2);

    sspnlButtonsTbl = new QWidget;
    sspnlButtonsTbl->setObjectName(QStringLiteral("sspnlButtonsTbl"));
    auto* inner = new QHBoxLayout(sspnlButtonsTbl);
    inner->setContentsMargins(0, 0, 0, 0);
    cmdOK = BoldButton(QStringLiteral("Get &Map"), QStringLiteral("cmdOK"));
    cmdDetach = BoldButton(QStringLiteral("&Detach Map"), QStringLiteral("cmdDetach"));
    inner->addWidget(cmdOK);
    inner->addStretch(1);
    inner->addWidget(cmdDetach); // flush right
    outer->addWidget(sspnlButtonsTbl);

    connect(cmdOK, &QPushButton::clicked, this, &frmPDFMaps::cmdOK_Click);
    connect(cmdDetach, &QPushButton::clicked, this, &frmPDFMaps::cmdDetach_Click);
    return sspnlButtons;
}

QWidget* frmPDFMaps::buildNotesPane()
{
    tbFileDesc = new QToolBar;
    tbFileDesc->setObjectName(QStringLiteral("tbFileDesc"));
    tbFileDesc->setOrientation(Qt::Vertical);
    tbFileDesc->setToolButtonStyle(Qt::ToolButtonIconOnly);
    AddDocumentKeys(tbFileDesc,
                    {{"Save", "Save the geographic notes", RefDocImage(imgSave)},
                     {"Print", "Print the geographic notes", RefDocImage(imgPrint)},
                     {"Preview", "Preview the geographic notes", RefDocImage(imgPrintPreview)}},
                    this, [this](const QString& key) { tbFileDesc_ButtonClick(key); });

    wbFileDesc = new WebBrowser;
    wbFileDesc->setObjectName(QStringLiteral("wbFileDesc"));
    sssFileDesc = new QSplitter(Qt::Horizontal);
    sssFileDesc->setObjectName(QStringLiteral("sssFileDesc"));
    sssFileDesc->addWidget(tbFileDesc);
    sssFileDesc->addWidget(wbFileDesc);
    sssFileDesc->setCollapsible(0, false);
    sssFileDesc->setStretchFactor(0, 0);
    sssFileDesc->setStretchFactor(1, 1);
    return sssFileDesc;
}

void frmPDFMaps::Load()
{
    ssDispGeo->Refresh();
    if (TreeNode* root = ssDispGeo->Nodes()->FirstNode())
        root->setExpanded(true);
    ShowStatus(MapsPath, false);
    HelpPagesUsable(QStringLiteral("The maps and notes of areas"));
}

void frmPDFMaps::Activate()
{
    EnableMainToolsEntry(ToolsEntry::PdfMaps, false);
    cmdOK->setEnabled(false);
    SSTreeModel* nodes = ssDispGeo->Nodes();
    // With fewer than two nodes only raise() runs. Otherwise Item(2) is expanded and Item(1) is
    // selected and, when DispMap is set, given it as its tag, so a following cmdOK_Click can take
    // DispMap from the selected node as CurrentMap.
    if (nodes->Count() >= 2) {
        nodes->Item(2)->setExpanded(true);
        TreeNode* root = nodes->Item(1);
        ssDispGeo->setSelectedItem(root);
        PDFMapsState& state = PDFMaps();
        if (!state.DispMap.isEmpty())
            root->setTag(state.DispMap);
        // The pages are reloaded when CurrentMap is shorter than five characters or the map
        // location is shorter than nine, the same length below which cmdDetach_Click finds no
        // page.
        if (state.CurrentMap.size() < 5 || wbPDFMaps->LocationURL().size() < 9)
            cmdOK_Click();
        if (state.Dirty)
            cmdOK_Click();
        if (!m_splitterMoved)
            sizePanes();
    }
    raise();
}

void frmPDFMaps::Deactivate()
{
    EnableMainToolsEntry(ToolsEntry::PdfMaps, true);
}

void frmPDFMaps::ChangeMap(const QString& id)
{
    {
        MousePointerGuard hourglass;
        try {
            wbPDFMaps->Navigate(QString());
            wbPDFMaps->Navigate(MapPagePath(id));
            wbFileDesc->Navigate(NotesPagePath(id));
        } catch (const VbError& error) {
            ShowError(error);
        }
    }
    // Dirty is cleared even when a navigation failed and was reported, so a failed load is not
    // retried at the next activation.
    PDFMaps().Dirty = false;
}

void frmPDFMaps::cmdOK_Click()
{
    PDFMapsState& state = PDFMaps();
    const QList<TreeNode*> selection = ssDispGeo->SelectedNodes();
    // An absent or untagged selection keeps the previous CurrentMap, so Get Map then reloads the
    // pages last shown.
    if (!selection.isEmpty() && !selection.first()->Tag().isEmpty())
        state.CurrentMap = selection.first()->Tag();
    ChangeMap(state.CurrentMap);
    ssDispGeo->setFocus();
}

void frmPDFMaps::cmdDetach_Click()
{
    const QString location = wbPDFMaps->LocationURL();
    if (location.size() < 9)
        return; // no page to detach
    // The first eight characters of the location are dropped; the rest becomes the detached
    // window's file and the source of its title.
    const QString file = location.mid(8);
    try {
        DocumentWindow detached;
        detached.setDispCanvas(QStringLiteral("PDF"));
        detached.setDispTitle(DetachedMapTitle(file));
        detached.setDispFile(file);
        detached.Show();
    } catch (const VbError& error) {
        ShowError(error);
    }
}

void frmPDFMaps::ssDispGeo_NodeClick(TreeNode* node)
{
    // Get Map is enabled only for a node whose tag and text GetMapEnabled accepts; a null node
    // turns it off.
    cmdOK->setEnabled(node && GetMapEnabled(node->Tag(), node->Text()));
}

void frmPDFMaps::ssDispGeo_DblClick()
{
    // A double-click acts as Get Map only when the last node click left the button enabled.
    if (cmdOK->isEnabled())
        cmdOK_Click();
}

void frmPDFMaps::tbFileDesc_ButtonClick(const QString& key)
{
    wbFileDesc->RunDocumentKey(key);
}

void frmPDFMaps::sizePanes()
{
    // Example: a height of 600 with a 40-pixel button panel gives a tree pane of 560 and a map
    // pane of int(0.85 * 560) = 476; with a 5-pixel handle the notes pane gets 600 - 5 - 476 =
    // 119, floored at zero.
    const int treePane = height() - sspnlButtons->sizeHint().height();
    const int mapPane = int(MapPaneShare * treePane);
    sssPages->setSizes({mapPane, qMax(0, height() - sssPages->handleWidth() - mapPane)});
}

void frmPDFMaps::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_splitterMoved)
        sizePanes();
}

void frmPDFMaps::closeEvent(QCloseEvent* event)
{
    // m_closing makes the cleanup run once even if close events repeat; the pointer is cleared
    // only while it still names this window, and CheckMainPanel is skipped while the application
    // is shutting down.
    if (!m_closing) {
        m_closing = true;
        if (openMapsWindow == this)
            openMapsWindow = nullptr; // the next request loads a new window
        ShowStatus(QString(), false);
        EnableMainToolsEntry(ToolsEntry::PdfMaps, true);
        if (!QCoreApplication::closingDown())
            CheckMainPanel(this);
    }
    QWidget::closeEvent(event);
}

frmPDFMaps* PDFMapsWindow()
{
    return openMapsWindow.data();
}

void ShowPDFMaps()
{
    ShowOnlyReferenceChild(openMapsWindow);
}

void ShowPdfMaps(const QString& dispMap)
{
    // DispMap is stored before showing so the coming activation tags the tree's root with it.
    PDFMaps().DispMap = dispMap;
    ShowPDFMaps();
}

} // namespace nelbo
