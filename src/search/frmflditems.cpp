/*
 * A picker dialog lists either data items or the other dimension, depending on
 * frmFldItemsState.OpType. Every showing runs the query with no keyword. Go, or Enter in the
 * keyword box, runs it again with the typed text, and Reset clears it. The grid is bound to m_rs,
 * a forward-only recordset the dialog closes before each reopen and in its destructor. Ok copies
 * the current row's first two fields into frmDataSet02Selection and accepts.
 */
#include "search/frmflditems.h"

#include "platform/grid/tdbgrid.h"
#include "platform/win/mousepointer.h"
#include "platform/win/runtime.h"
#include "refdata/dictionaries.h"
#include "refdata/shellhooks.h"
#include "search/pickerqueries.h"
#include "search/pickerstate.h"
#include "search/searchselection.h"
#include "shell/helpservices.h"
#include "shell/mainform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nelbo {

namespace {

bool dataItems()
{
    // The match ignores case, so "data" and "Data" both pick data items.
    return frmFldItemsState.OpType.toUpper() == QLatin1String("DATA");
}

} // namespace

frmFldItems::frmFldItems(QWidget* parent) : PickerDialog(parent)
{
    setObjectName(QStringLiteral("frmFldItems"));
    txtKeyWords = new QLineEdit(this);
    txtKeyWords->setObjectName(QStringLiteral("txtKeyWords"));
    cmdGo = new QPushButton(QStringLiteral("Go"), this);
    cmdGo->setObjectName(QStringLiteral("cmdGo"));
    cmdGo->setFont(BoldSans(8.25));
    cmdGo->setAutoDefault(false);
    cmdGo->setFixedWidth(twipsToPixels(1410));
    TDBgrdFldItems = new TDBGrid(this);
    TDBgrdFldItems->setObjectName(QStringLiteral("TDBgrdFldItems"));
    sspnlButtons = new QWidget(this);
    sspnlButtons->setObjectName(QStringLiteral("sspnlButtons"));
    lblFldItems = new QLabel(sspnlButtons);
    lblFldItems->setObjectName(QStringLiteral("lblFldItems"));
    lblFldItems->setFont(BoldSans(9.75));
    cmdOk = PickerButton(sspnlButtons, "cmdOk", QStringLiteral("Ok"));
    cmdCancel = PickerButton(sspnlButtons, "cmdCancel", QStringLiteral("Cancel"));
    cmdReset = PickerButton(sspnlButtons, "cmdReset", QStringLiteral("&Reset"));
    auto* buttons = new QHBoxLayout(sspnlButtons);
    buttons->setContentsMargins(twipsToPixels(120), 4, twipsToPixels(50), 4);
    buttons->setSpacing(twipsToPixels(50));
    buttons->addWidget(lblFldItems, 1);
    for (QPushButton* b : {cmdOk, cmdCancel, cmdReset})
        buttons->addWidget(b);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(txtKeyWords, 1);
    keyRow->addWidget(cmdGo);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(keyRow);
    layout->addWidget(TDBgrdFldItems, 1);
    layout->addWidget(sspnlButtons);

    connect(cmdGo, &QPushButton::clicked, this, [this] { cmdGo_Click(); });
    connect(txtKeyWords, &QLineEdit::returnPressed, this, [this] { cmdGo_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });
    // Ok stays off until a grid row is clicked.
    connect(TDBgrdFldItems, &TDBGrid::Click, this, [this] { cmdOk->setEnabled(true); });
    connect(TDBgrdFldItems, &TDBGrid::ReadError, this, qOverload<long, const QString&>(&ShowError));

    // Load.
    sizeFromMainWindow(0.8, 0.52);
    try {
        SetHelpIDs(this, QStringLiteral("SELECT_DATA_ITEM"));
    } catch (const VbError& e) {
        ShowError(e);
    }
    // The title is chosen once at construction, so a later change to OpType does not retitle a
    // dialog already built.
    setWindowTitle(dataItems() ? QStringLiteral("Select Data Items") : QStringLiteral("Select Other Dimension"));
    if (MainFormLoaded()) {
        TDBgrdFldItems->setFont(MainForm().GlobalFont);
        TDBgrdFldItems->setHeadFont(MainForm().GlobalFont);
        TakeGlobalFont(txtKeyWords);
    }
}

frmFldItems::~frmFldItems()
{
    // The recordset is closed only if it was ever opened and is still open.
    if (m_rs && m_rs->State() != jet::adStateClosed)
        m_rs->Close();
}

void frmFldItems::showEvent(QShowEvent* event)
{
    PickerDialog::showEvent(event);
    // Each showing turns both buttons off and lists everything, though any keyword typed earlier
    // stays in the box.
    cmdOk->setEnabled(false);
    cmdReset->setEnabled(false);
    FetchFldItemsGrid(TDBgrdFldItems, QString());
}

void frmFldItems::FetchFldItemsGrid(TDBGrid* grid, const QString& strTxtKeyWord)
{
    try {
        if (m_rs && m_rs->State() != jet::adStateClosed)
            m_rs->Close();
        // Each fetch opens a new recordset, and the label shows its RecordCount.
        m_rs = jet::Recordset::create();
        m_rs->Open(FldItemsSQL(frmFldItemsState.OpType, strTxtKeyWord), DbFIELD, jet::adOpenForwardOnly,
                   jet::adLockOptimistic);
        grid->setDataSource(m_rs);
        lblFldItems->setText(QStringLiteral("Records Found: ") + QString::number(m_rs->RecordCount()));
        grid->ReBind();
        // The description takes the room the name leaves.
        if (grid->Columns().Count() >= 2) {
            // The share is taken in twips from the wider of grid and dialog, less 40 pixels.
            // Example: 1000 pixels leaves 960, of which the name gets 25% and the description 72%.
            const double width = pixelsToTwips(qMax(grid->width(), this->width()) - 40);
            grid->Columns().Item(0).setWidth(width * 0.25);
            grid->Columns().Item(1).setWidth(width * 0.72);
        }
    } catch (const VbError& e) {
        ShowError(e);
    }
}

void frmFldItems::cmdGo_Click()
{
    // A blank or all-space keyword runs no query, but a keyword with text is passed on untrimmed.
    if (txtKeyWords->text().trimmed().isEmpty())
        return;
    MousePointerGuard hourglass;
    FetchFldItemsGrid(TDBgrdFldItems, txtKeyWords->text());
    // Reset comes on only after a keyword search has narrowed the list.
    cmdReset->setEnabled(true);
}

void frmFldItems::cmdReset_Click()
{
    txtKeyWords->clear();
    FetchFldItemsGrid(TDBgrdFldItems, QString());
    cmdOk->setEnabled(false);
    cmdReset->setEnabled(false);
}

void frmFldItems::cmdOk_Click()
{
    // The row current in the grid when Ok is pressed.
    if (!m_rs || m_rs->State() == jet::adStateClosed || m_rs->EOF() || m_rs->BOF())
        return;
    const QString name = m_rs->text(0);
    const QString description = m_rs->text(1);
    // Field 0 is stored as the code and field 1 as its label, in the data item pair or the data
    // type pair depending on the mode.
    if (dataItems()) {
        frmDataSet02Selection.DataItemLabel = description;
        frmDataSet02Selection.DataItem = name;
    } else {
        frmDataSet02Selection.DataTypeLabel = description;
        frmDataSet02Selection.dataType = name;
    }
    accept();
}

} // namespace nelbo
