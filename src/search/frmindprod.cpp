/*
 * Builds the industry or products picker. The classification combo drives the form:
 * cboIndDtl_Click finds the matching classifications entry, sets the table and column in
 * frmIndProdState, both picker flags and m_mode, then refreshes the tree. The tree's prepare and
 * fetch signals are routed by m_mode to the industry, valid-value or products loaders. For NAICS
 * entries a text or code search swaps in a grid of query rows. A click on a tree node or grid row
 * fills txtInd and enables Ok. The constructor saves the shared state in m_opened, and done
 * restores it unless the dialog was accepted.
 */
#include "search/frmindprod.h"

#include "platform/grid/tdbgrid.h"
#include "platform/tree/sstree.h"
#include "platform/win/mousepointer.h"
#include "platform/win/runtime.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/shellhooks.h"
#include "search/pickerqueries.h"
#include "search/pickerstate.h"
#include "search/searchselection.h"
#include "shell/helpservices.h"
#include "trees/industrytree.h"
#include "trees/prodservtree.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nelbo {

namespace {

// One combo entry: its caption, the loader mode, a pointer to the table-name global copied into
// NaicsFileName when the entry is chosen, the column copied into NaicsFldName, and the values for
// PickerNaicsFlag and PickerIndustryFlag. naics also shows the search controls.
struct ClassificationEntry {
    const char* entry;
    int mode;
    const QString* table;
    const char* column;
    bool naics;
    bool industry;
};

// In the order of the list; the modes choose the tree loaders.
const ClassificationEntry classifications[] = {
    {"NAICS Industry 2002", 1, &TblNAICS2002, "NAICS2002", true, true},
    {"NAICS Industry 1997", 2, &TblNAICS1997, "NAICS1997", true, true},
    {"Type of Construction", 4, &TblVALIDVAL, "CONTYPE", false, true},
    {"Construction Kind of Business", 3, &TblVALIDVAL, "CONKB", false, true},
    {"Products and Services", 5, &TblPRODSERV, "PSCODE", false, false},
};

} // namespace

frmIndProd::frmIndProd(QWidget* parent) : PickerDialog(parent)
{
    setObjectName(QStringLiteral("frmIndProd"));
    setWindowTitle(QStringLiteral("Industry or Products"));
    // This snapshot must come before the cboIndDtl_Click call below, which overwrites these
    // globals.
    m_opened = {frmIndProdState.NaicsFileName, frmIndProdState.NaicsFldName, frmDataSet02Selection.PRODFldName,
                PickerIndustryFlag, PickerNaicsFlag};

    SSPanel2 = new QWidget(this);
    SSPanel2->setObjectName(QStringLiteral("SSPanel2"));
    lblHeader1 = new QLabel(QStringLiteral("Select Industry or Product information"), SSPanel2);
    lblHeader2 = new QLabel(QStringLiteral("Or by"), SSPanel2);
    optSearch[0] = new QRadioButton(QStringLiteral("NAICS Text"), SSPanel2);
    optSearch[1] = new QRadioButton(QStringLiteral("NAICS Code"), SSPanel2);
    cboIndDtl = new QComboBox(SSPanel2);
    cboIndDtl->setObjectName(QStringLiteral("cboIndDtl"));
    txtProdInd = new QLineEdit(SSPanel2);
    txtProdInd->setObjectName(QStringLiteral("txtProdInd"));
    cmdGo = new QPushButton(QStringLiteral("Go"), SSPanel2);
    cmdGo->setObjectName(QStringLiteral("cmdGo"));
    cmdGo->setAutoDefault(false);
    lblLabel6 = new QLabel(QStringLiteral("and then choose from the list below"), SSPanel2);
    lblHeader1->setObjectName(QStringLiteral("lblHeader1"));
    lblHeader2->setObjectName(QStringLiteral("lblHeader2"));
    lblLabel6->setObjectName(QStringLiteral("lblLabel6"));
    optSearch[0]->setObjectName(QStringLiteral("optSearch(0)"));
    optSearch[1]->setObjectName(QStringLiteral("optSearch(1)"));
    auto* top = new QGridLayout(SSPanel2);
    top->addWidget(lblHeader1, 0, 0);
    auto* options = new QHBoxLayout;
    options->addWidget(lblHeader2);
    options->addWidget(optSearch[0]);
    options->addWidget(optSearch[1]);
    options->addStretch();
    top->addLayout(options, 0, 1, 1, 2);
    top->addWidget(cboIndDtl, 1, 0);
    top->addWidget(txtProdInd, 1, 1);
    top->addWidget(cmdGo, 1, 2);
    top->addWidget(lblLabel6, 2, 1, 1, 2);
    top->setColumnStretch(1, 1);
    top->setColumnMinimumWidth(0, lblHeader1->sizeHint().width());

    ssIndProd = new SSTree(this);
    ssIndProd->setObjectName(QStringLiteral("ssIndProd"));
    ssIndProd->setLoadOnDemand(true);
    TDBGrid2 = new TDBGrid(this);
    TDBGrid2->setObjectName(QStringLiteral("TDBGrid2"));
    m_treePane = new QStackedWidget(this);
    m_treePane->addWidget(ssIndProd);
    m_treePane->addWidget(TDBGrid2);

    const PickerFooter footer = MakePickerFooter(this, "lblRecCnt", 9.75);
    SSPanel1 = footer.panel;
    lblRecCnt = footer.count;
    sspnlBtnTable = footer.buttonPanel;
    cmdOk = footer.ok;
    cmdCancel = footer.cancel;
    cmdReset = footer.reset;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(SSPanel2);
    layout->addWidget(m_treePane, 1);
    layout->addWidget(SSPanel1);

    connect(cmdGo, &QPushButton::clicked, this, [this] { cmdGo_Click(); });
    connect(txtProdInd, &QLineEdit::returnPressed, this, [this] { cmdGo_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    // Cancel goes straight to reject, which passes through done and restores the saved
    // classification.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });
    connect(ssIndProd, &SSTree::TreePrepare, this, [this](TreeNode* node, bool& answer) { treePrepare(node, answer); });
    connect(ssIndProd, &SSTree::TreeFetch, this, [this](FetchBuffer& buffer) { treeFetch(buffer); });
    connect(ssIndProd, &SSTree::NodeClick, this, [this](TreeNode* node) {
        // A root and the sector nodes of the products tree name no code.
        if (!node->Parent() || node->Tag().isEmpty()) {
            cmdOk->setEnabled(false);
            return;
        }
        txtInd = {node->Text(), node->Tag()};
        cmdOk->setEnabled(true);
    });
    // Only the click height is passed on; the row is found from it.
    connect(TDBGrid2, &TDBGrid::MouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, const QPoint& point) { TDBGrid2_RowClick(point.y()); });
    connect(TDBGrid2, &TDBGrid::ReadError, this, qOverload<long, const QString&>(&ShowError));

    // Load.
    sizeFromMainWindow(0.8, 0.575);
    try {
        SetHelpIDs(this, QStringLiteral("IND_OR_PROD"));
    } catch (const VbError& e) {
        ShowError(e);
    }
    cmdOk->setEnabled(false);
    // The combo is filled before its change signal is connected, so adding the first item does not
    // trigger cboIndDtl_Click; the handler is then called once explicitly for the first entry.
    for (const ClassificationEntry& c : classifications)
        cboIndDtl->addItem(QLatin1String(c.entry));
    connect(cboIndDtl, &QComboBox::currentIndexChanged, this, [this] { cboIndDtl_Click(); });
    cboIndDtl_Click();
    // Set to true whatever the first entry set.
    PickerIndustryFlag = true;
    optSearch[0]->setChecked(true);
    lblRecCnt->setVisible(false);
    cmdReset->setEnabled(false);
}

frmIndProd::~frmIndProd() = default;

// Any result other than Accepted, such as Cancel, Escape or closing the window, puts back all five
// saved values. An accepted result keeps the new classification so it matches the written IndCode.
// The base class is called last.
void frmIndProd::done(int result)
{
    if (result != QDialog::Accepted) {
        frmIndProdState.NaicsFileName = m_opened.fileName;
        frmIndProdState.NaicsFldName = m_opened.fldName;
        frmDataSet02Selection.PRODFldName = m_opened.prodFldName;
        PickerIndustryFlag = m_opened.industry;
        PickerNaicsFlag = m_opened.naics;
    }
    PickerDialog::done(result);
}

// FetchProdGrid uses this string to pick the query and the connection.
QString frmIndProd::searchType() const
{
    return optSearch[1]->isChecked() ? QStringLiteral("NAICS") : QStringLiteral("TEXT");
}

// Only the search widgets are toggled; the combo and the first header stay visible.
void frmIndProd::setSearchControlsVisible(bool visible)
{
    for (QWidget* w : {static_cast<QWidget*>(lblHeader2), static_cast<QWidget*>(optSearch[0]),
                       static_cast<QWidget*>(optSearch[1]), static_cast<QWidget*>(txtProdInd),
                       static_cast<QWidget*>(cmdGo), static_cast<QWidget*>(lblLabel6)})
        w->setVisible(visible);
}

// If the grid is showing, Reset first returns to the tree. The flags and m_mode are zeroed before
// the lookup, so a caption matching no entry leaves m_mode 0, the tree loaders do nothing and the
// tree stays empty. Captions are compared after upper-casing both sides.
void frmIndProd::cboIndDtl_Click()
{
    MousePointerGuard hourglass;
    if (m_treePane->currentWidget() == TDBGrid2)
        cmdReset_Click();
    setSearchControlsVisible(false);
    lblRecCnt->setVisible(false);
    // A code picked in one classification names nothing in another.
    txtInd = {};
    cmdOk->setEnabled(false);
    PickerIndustryFlag = false;
    PickerNaicsFlag = false;
    m_mode = 0;
    ssIndProd->Nodes()->Clear();
    const QString entry = cboIndDtl->currentText().toUpper();
    for (const ClassificationEntry& c : classifications) {
        if (QString::fromLatin1(c.entry).toUpper() != entry)
            continue;
        frmIndProdState.NaicsFileName = *c.table;
        frmIndProdState.NaicsFldName = QLatin1String(c.column);
        m_mode = c.mode;
        PickerNaicsFlag = c.naics;
        PickerIndustryFlag = c.industry;
        setSearchControlsVisible(c.naics);
    }
    m_treePane->setCurrentWidget(ssIndProd);
    // Pending events, such as the page switch, are handled before the possibly slow refresh.
    QCoreApplication::processEvents();
    ssIndProd->Refresh();
    if (TreeNode* root = ssIndProd->Nodes()->FirstNode())
        root->setExpanded(true);
}

// The mode numbers must agree with the classifications table: 3 is CONKB and 4 is CONTYPE. scratch
// is a local string that ProdServPrepare takes and that is not read afterwards.
void frmIndProd::treePrepare(TreeNode* parent, bool& answer)
{
    MousePointerGuard hourglass;
    QString scratch;
    switch (m_mode) {
    case 1: IndPrepare(parent, answer, QStringLiteral("NAICS2002"), TblNAICS2002, true); break;
    case 2: IndPrepare(parent, answer, QStringLiteral("NAICS1997"), TblNAICS1997, true); break;
    case 3: ValidValPrepare(QStringLiteral("CONKB"), parent, answer); break;
    case 4: ValidValPrepare(QStringLiteral("CONTYPE"), parent, answer); break;
    case 5: ProdServPrepare(parent, answer, scratch); break;
    default: break;
    }
}

// Each loader receives the combo caption; modes 3 and 4 share ValidValFetch.
void frmIndProd::treeFetch(FetchBuffer& buffer)
{
    MousePointerGuard hourglass;
    const QString listText = cboIndDtl->currentText();
    switch (m_mode) {
    case 1: IndFetch(buffer, listText, TblNAICS2002, true); break;
    case 2: IndFetch(buffer, listText, TblNAICS1997, true); break;
    case 3:
    case 4: ValidValFetch(buffer, listText); break;
    case 5: ProdServFetch(buffer, listText); break;
    default: break;
    }
}

// Whitespace-only input is ignored. After the query, the first two columns get 40% and 10% of the
// grid width in twips; a grid 6000 twips wide gives 2400 and 600. The widths are set only when the
// query produced at least two columns.
void frmIndProd::cmdGo_Click()
{
    const QString text = txtProdInd->text();
    if (text.trimmed().isEmpty())
        return;
    MousePointerGuard hourglass;
    cmdReset->setEnabled(true);
    m_treePane->setCurrentWidget(TDBGrid2);
    FetchProdGrid(text, searchType());
    PickerIndustryFlag = true;
    lblRecCnt->setVisible(true);
    const int width = pixelsToTwips(TDBGrid2->width());
    if (TDBGrid2->Columns().Count() >= 2) {
        TDBGrid2->Columns().Item(0).setWidth(width * 0.4);
        TDBGrid2->Columns().Item(1).setWidth(width * 0.1);
    }
}

// Text searches use DbVALSYN. Code searches use DbNAICS1997 when the table equals TblNAICS1997
// ignoring case, and DbNAICS2002 otherwise. Each search opens a new recordset, which is then held
// in m_rs. If the query fails, the label reads "Records Found: 0".
void frmIndProd::FetchProdGrid(const QString& strTmpGeo, const QString& strSearchType)
{
    const QString& table = frmIndProdState.NaicsFileName;
    const QString& column = frmIndProdState.NaicsFldName;
    const QString sql = ProdGridSQL(strTmpGeo, strSearchType, table, column);
    const jet::ConnectionPtr& connection = strSearchType == QLatin1String("TEXT") ? DbVALSYN
                                           : table.compare(TblNAICS1997, Qt::CaseInsensitive) == 0 ? DbNAICS1997
                                                                                                    : DbNAICS2002;
    jet::RecordsetPtr recordset = jet::Recordset::create();
    const long count = FetchGrid(TDBGrid2, connection, recordset, sql);
    m_rs = recordset;
    lblRecCnt->setText(QStringLiteral("Records Found: ") + QString::number(count));
}

// The recordset is closed first if it is open, so it can be reopened. The static cursor lets
// MoveLast give the full RecordCount, and MoveFirst puts the cursor back on the first row before
// the grid binds. An empty result, with BOF and EOF both set, skips the moves and counts 0. On an
// error the message is shown and the count reached so far is returned.
long frmIndProd::FetchGrid(TDBGrid* grid, const jet::ConnectionPtr& connection, jet::RecordsetPtr& recordset,
                           const QString& query)
{
    MousePointerGuard hourglass;
    long count = 0;
    try {
        if (recordset->State() != jet::adStateClosed)
            recordset->Close();
        recordset->Open(query, connection, jet::adOpenStatic, jet::adLockReadOnly);
        if (!(recordset->BOF() && recordset->EOF())) {
            recordset->MoveLast();
            count = recordset->RecordCount();
            recordset->MoveFirst();
        }
        grid->setDataSource(recordset);
        grid->ReBind();
    } catch (const VbError& e) {
        ShowError(e);
    }
    return count;
}

// A height outside every row gives a negative row and is ignored, as is a grid with fewer than
// three columns. A code of 236 with description Construction of Buildings gives the label "236
// Construction of Buildings". An empty code returns before txtInd changes, so the earlier choice
// and Ok's state remain.
void frmIndProd::TDBGrid2_RowClick(int y)
{
    const int row = TDBGrid2->RowContaining(y);
    if (row < 0)
        return;
    const jet::Bookmark bookmark = TDBGrid2->RowBookmark(row);
    if (!bookmark || TDBGrid2->Columns().Count() < 3)
        return;
    const QString code = TDBGrid2->Columns().Item(QStringLiteral("Naics Code")).CellText(bookmark);
    // A synonym whose code the classification does not hold names nothing to pick.
    if (code.isEmpty())
        return;
    txtInd = {code + QLatin1Char(' ') +
                  TDBGrid2->Columns().Item(QStringLiteral("2002 Naics Description")).CellText(bookmark),
              code};
    cmdOk->setEnabled(true);
}

void frmIndProd::cmdOk_Click()
{
    // The search window's labels show plain text, so an ampersand stays single.
    frmDataSet02Selection.IndCodeLabel = txtInd.text;
    frmDataSet02Selection.IndCode = txtInd.tag;
    accept();
}

// Returns to the tree without refreshing it. txtInd keeps its value, but Ok is disabled until a
// new click.
void frmIndProd::cmdReset_Click()
{
    m_treePane->setCurrentWidget(ssIndProd);
    PickerIndustryFlag = true;
    txtProdInd->clear();
    cmdOk->setEnabled(false);
    cmdReset->setEnabled(false);
    lblRecCnt->setVisible(false);
}

} // namespace nelbo
