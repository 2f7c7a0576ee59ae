/*
 * Builds the geographic area picker, which stacks two load-on-demand trees in one QStackedWidget.
 * The browse tree (ssGeoSel) is filled by GeoPrepare and GeoFetch. The keyword tree (SSGeoSearch)
 * is filled by a GeoKeywordLoader that Go primes with the typed words. A click in either tree
 * stores the node's text and tag in txtGeoResult and enables Ok only when the node names an area.
 * Ok turns the stored tag into a label and writes label and tag into frmDataSet02Selection before
 * accepting. Reset goes back to the browse tree.
 */
#include "search/frmgeographysearch.h"

#include "platform/tree/sstree.h"
#include "platform/win/mousepointer.h"
#include "platform/win/runtime.h"
#include "refdata/georecs.h"
#include "refdata/shellhooks.h"
#include "search/searchselection.h"
#include "shell/helpservices.h"
#include "shell/mainform.h"
#include "shell/statusbar.h"
#include "trees/geonaics.h"
#include "trees/treeload.h"
#include "trees/treefont.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace nelbo {

namespace {

// Captions of group nodes of the geography tree, which name no area.
const QStringList groupCaptions = {
    "GEOGRAPHY", "STATES", "REGIONS", "METROPOLITAN AREAS", "COUNTIES", "PLACES", "PLACE", "DISTRICTS",
    "COMBINED STATISTICAL AREAS", "METROPOLITAN STATISTICAL AREAS", "MICROPOLITAN STATISTICAL AREAS",
    "METROPOLITAN DIVISIONS", "ISLAND AREAS", "MUNICIPIOS", "ELECTION DISTRICTS", "MUNICIPALITIES",
    "COMMERCIAL REGIONS", "ISLANDS", "VILLAGES"};

// Two standard folder icons from the widget's style, closed first and open second; each tree gets
// its own list.
QList<QIcon> folderImages(const QWidget* widget)
{
    return {widget->style()->standardIcon(QStyle::SP_DirClosedIcon),
            widget->style()->standardIcon(QStyle::SP_DirOpenIcon)};
}

} // namespace

frmGeographySearch::frmGeographySearch(QWidget* parent) : PickerDialog(parent)
{
    setObjectName(QStringLiteral("frmGeographySearch"));
    setWindowTitle(QStringLiteral("Geographic Area"));
    setFont(BoldSans(9.75));

    lblHeader = new QLabel(QStringLiteral("Enter Keyword(s) to refine Search, or select from the list below"), this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    lblHeader->setAlignment(Qt::AlignCenter);
    txtKeyWord = new QLineEdit(this);
    txtKeyWord->setObjectName(QStringLiteral("txtKeyWord"));
    cmdGo = new QPushButton(QStringLiteral("&Go"), this);
    cmdGo->setObjectName(QStringLiteral("cmdGo"));
    cmdGo->setAutoDefault(false);
    cmdGo->setFixedWidth(twipsToPixels(1635));
    ssGeoSel = new SSTree(this);
    ssGeoSel->setObjectName(QStringLiteral("ssGeoSel"));
    ssGeoSel->setLoadOnDemand(true);
    ssGeoSel->setImageList(folderImages(this));
    SSGeoSearch = new SSTree(this);
    SSGeoSearch->setObjectName(QStringLiteral("SSGeoSearch"));
    SSGeoSearch->setLoadOnDemand(true);
    SSGeoSearch->setImageList(folderImages(this));
    m_treePane = new QStackedWidget(this);
    m_treePane->addWidget(ssGeoSel);
    m_treePane->addWidget(SSGeoSearch);

    // The shared footer supplies the count label, the button panel and the three buttons, which
    // are copied into this form's members so the handlers below can reach them.
    const PickerFooter footer = MakePickerFooter(this, "lblGeoSearchCnt", 8.25);
    SSPanel1 = footer.panel;
    lblGeoSearchCnt = footer.count;
    sspnlBtnTable = footer.buttonPanel;
    cmdOk = footer.ok;
    cmdCancel = footer.cancel;
    cmdReset = footer.reset;
    // Reset starts disabled because it only has a keyword search to undo.
    cmdReset->setEnabled(false);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(txtKeyWord, 1);
    keyRow->addWidget(cmdGo);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(lblHeader);
    layout->addLayout(keyRow);
    layout->addWidget(m_treePane, 1);
    layout->addWidget(SSPanel1);

    connect(cmdGo, &QPushButton::clicked, this, [this] { cmdGo_Click(); });
    connect(txtKeyWord, &QLineEdit::returnPressed, this, [this] { cmdGo_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });
    // The browse tree's prepare and fetch go straight to the shared geography loaders, which take
    // no state from this form.
    connect(ssGeoSel, &SSTree::TreePrepare, this,
            [](TreeNode* node, bool& answer) { GeoPrepare(node, answer, true); });
    connect(ssGeoSel, &SSTree::TreeFetch, this, [](FetchBuffer& buffer) { GeoFetch(buffer, true); });
    connect(ssGeoSel, &SSTree::NodeClick, this, [this](TreeNode* node) { ssGeoSel_NodeClick(node); });
    // Only a right click does anything, and only when the main form is loaded: it puts the caption
    // and tag of the node under the pointer in the status panel.
    connect(ssGeoSel, &SSTree::MouseDown, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& p) {
        if (button != Qt::RightButton || !MainFormLoaded())
            return;
        if (TreeNode* node = ssGeoSel->HitTest(p))
            MainForm().sbStatusBar()->Panel(QStringLiteral("pnlStatus"))->setText(node->Text() + QLatin1Char(' ') + node->Tag());
    });
    // A non-empty label comes back only for a category node, so expanding an area leaves the count
    // text alone; query errors are shown here rather than leaving the signal handler.
    connect(SSGeoSearch, &SSTree::TreePrepare, this, [this](TreeNode* node, bool&) {
        try {
            const QString label = m_results.Prepare(node);
            if (!label.isEmpty())
                lblGeoSearchCnt->setText(label);
        } catch (const VbError& e) {
            ShowError(e);
        }
    });
    connect(SSGeoSearch, &SSTree::TreeFetch, this, [this](FetchBuffer& buffer) { m_results.Fetch(buffer); });
    connect(SSGeoSearch, &SSTree::NodeClick, this, [this](TreeNode* node) { SSGeoSearch_NodeClick(node); });
    // Load runs after every connection is made and clears both trees, so the first showEvent fills
    // the browse tree from scratch.
    Load();
}

void frmGeographySearch::Load()
{
    // Sizes the dialog as fractions of the main window.
    sizeFromMainWindow(0.8, 0.52);
    try {
        SetHelpIDs(this, QStringLiteral("GEOGRAPHIC_AREA"));
    } catch (const VbError& e) {
        ShowError(e);
    }
    // Ok stays off until a node that names an area is clicked.
    cmdOk->setEnabled(false);
    lblGeoSearchCnt->setVisible(false);
    m_treePane->setCurrentWidget(ssGeoSel);
    ssGeoSel->Nodes()->Clear();
    SSGeoSearch->Nodes()->Clear();
    TakeGlobalFont(txtKeyWord);
}

// Each showing refreshes the browse tree through its prepare and fetch signals and opens its first
// node.
void frmGeographySearch::showEvent(QShowEvent* event)
{
    PickerDialog::showEvent(event);
    showBrowseTree();
}

void frmGeographySearch::showBrowseTree()
{
    ssGeoSel->Refresh();
    if (TreeNode* root = ssGeoSel->Nodes()->FirstNode())
        root->setExpanded(true);
}

// The clicked node is stored even when the check below fails. Ok is enabled only if the selected
// node's upper-cased caption is not a group name: "Counties" becomes "COUNTIES" and keeps Ok off.
// With no selected item, Ok keeps its previous state.
void frmGeographySearch::ssGeoSel_NodeClick(TreeNode* node)
{
    txtGeoResult = {node->Text(), node->Tag()};
    TreeNode* selected = ssGeoSel->SelectedItem();
    if (!selected)
        return;
    cmdOk->setEnabled(!groupCaptions.contains(selected->Text().toUpper()));
}

// In the result tree the Geography root has no parent, its categories are level 2 and their areas
// level 3, so only an area can be picked.
void frmGeographySearch::SSGeoSearch_NodeClick(TreeNode* node)
{
    txtGeoResult = {node->Text(), node->Tag()};
    cmdOk->setEnabled(node->Level() == 3);
}

// Whitespace-only input is ignored. The first loop adds one category node per GeoKeywordCategories
// entry, all without children. The second loop runs one count query per category and makes only
// categories with matches expandable. Both loops walk the same static list, so index i names the
// same category in each. The tag set here is what the loader matches against when a category is
// expanded.
void frmGeographySearch::cmdGo_Click()
{
    const QString keyword = txtKeyWord->text();
    if (keyword.trimmed().isEmpty())
        return;
    MousePointerGuard hourglass;
    try {
        m_results.setKeyword(keyword);
        SSTreeModel* nodes = SSGeoSearch->Nodes();
        nodes->Clear();
        // The root's font is two points above the configured tree font size.
        const int fontSize = TreeFontSize() + 2;
        TreeNode* root = nodes->Add(nullptr, QStringLiteral("ROOT"), QStringLiteral("Geography"), 1, 2);
        root->setFontBold(true);
        root->setFontSize(fontSize);
        QList<TreeNode*> categories;
        for (const GeoKeywordCategory& category : GeoKeywordCategories()) {
            const QString name = GeoLevelName(category.tag);
            TreeNode* node = nodes->Add(root, name, name, 1, 2);
            node->setChildState(ChildStateNone);
            categories << node;
        }
        for (int i = 0; i < categories.size(); ++i) {
            const GeoKeywordCategory& category = GeoKeywordCategories().at(i);
            categories[i]->setChildState(m_results.Count(category) > 0 ? ChildStateHasChildren : ChildStateNone);
            categories[i]->setTag(category.tag);
            categories[i]->setFontBold(true);
        }
        cmdOk->setEnabled(false);
        m_treePane->setCurrentWidget(SSGeoSearch);
        cmdReset->setEnabled(true);
        lblGeoSearchCnt->setVisible(true);
        root->setExpanded(true);
    } catch (const VbError& e) {
        ShowError(e);
    }
}

// A tag containing '%' keeps the clicked node's caption as the label. Any other tag is looked up
// in GeoRecs and replaced by its ID_Title1, or by "No title" when the lookup yields no record.
// Both values are written before accept closes the dialog.
void frmGeographySearch::cmdOk_Click()
{
    const QString& tag = txtGeoResult.tag;
    QString label = txtGeoResult.text;
    if (!tag.contains(QLatin1Char('%'))) {
        const GeoRecRef record = GeoRecs.Item(tag);
        label = record ? record->ID_Title1 : QStringLiteral("No title");
    }
    frmDataSet02Selection.GeoCodeLabel = label;
    frmDataSet02Selection.GeoCode = tag;
    accept();
}

// Clears the keyword and returns to a refreshed browse tree. The search tree keeps its nodes until
// the next Go clears them, and txtGeoResult is left as it was, but Ok is disabled so it cannot be
// used.
void frmGeographySearch::cmdReset_Click()
{
    cmdReset->setEnabled(false);
    cmdOk->setEnabled(false);
    lblGeoSearchCnt->setVisible(false);
    txtKeyWord->clear();
    m_treePane->setCurrentWidget(ssGeoSel);
    showBrowseTree();
    lblGeoSearchCnt->clear();
}

// Cancel writes nothing to the search selection.
void frmGeographySearch::cmdCancel_Click()
{
    reject();
}

} // namespace nelbo
