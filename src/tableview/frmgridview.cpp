#include "tableview/frmgridview.h"

#include "platform/grid/tdbgrid.h"
#include "platform/tree/sstree.h"
#include "platform/win/mousepointer.h"
#include "refdata/damageddisc.h"
#include "refdata/datafile.h"
#include "refdata/dictionaries.h"
#include "shell/helpservices.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/mainpanel.h"
#include "shell/statusbar.h"
#include "search/programtree.h"
#include "shell/windowlist.h"
#include "tableview/gridsetup.h"
#include "tableview/gridtreeevents.h"
#include "shell/escapekey.h"
#include "shell/runningjob.h"
#include "shell/statusline.h"
#include "tableview/gridwindow.h"
#include "tableview/headcols.h"
#include "tableview/painthold.h"
#include "tableview/tabledialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace nelbo {

frmGridView::frmGridView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGridView"));
    setWindowTitle(QStringLiteral("GridView"));
    RegisterLoadedWindow(this, QStringLiteral("GRID"));
    QVBoxLayout* layout = AddMenuAndToolbar(this, menuBar, tbGridView);
    buildPane();
    layout->addWidget(sssDataView, 1);
    buildMenus();
    buildToolbar();
    connectCommands();
    connectGridEvents();

    CloseOnEscape(this, [this] { mnuFileClose_Click(); });
}

frmGridView::~frmGridView() = default;

void frmGridView::buildPane()
{
    sssDataView = new QSplitter(Qt::Horizontal, this);
    sssDataView->setObjectName(QStringLiteral("sssDataView"));
    auto* pane = new QWidget(sssDataView);
    pane->setObjectName(QStringLiteral("filterPane"));
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(2, 2, 2, 2);
    lblHeader = new QLabel(QStringLiteral("Row Filter(s)"), pane);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    lblHeader->setAlignment(Qt::AlignCenter);
    QFont bold = lblHeader->font();
    bold.setBold(true);
    lblHeader->setFont(bold);
    cboCategory = new QComboBox(pane);
    cboCategory->setObjectName(QStringLiteral("cboCategory"));
    // The category changes only by mouse or by the program.
    DiscardKeys(cboCategory, true);
    ssGridTree = new SSTree(pane);
    ssGridTree->setObjectName(QStringLiteral("ssGridTree"));
    sscmdReset = new QPushButton(QStringLiteral("&Reset All Lists"), pane);
    sscmdReset->setObjectName(QStringLiteral("sscmdReset"));
    lstShop = new QListWidget(pane);
    lstShop->setObjectName(QStringLiteral("lstShop"));
    lstShop->setMaximumHeight(120);
    column->addWidget(lblHeader);
    column->addWidget(cboCategory);
    column->addWidget(ssGridTree, 1);
    column->addWidget(sscmdReset);
    column->addWidget(lstShop);
    TDBGGridView = new TDBGrid(sssDataView);
    TDBGGridView->setObjectName(QStringLiteral("TDBGGridView"));
    SetAlternatingRowColours(*TDBGGridView);
    sssDataView->addWidget(pane);
    sssDataView->addWidget(TDBGGridView);
    sssDataView->setStretchFactor(1, 1);

    tmrMsgBar = new QTimer(this);
    tmrMsgBar->setObjectName(QStringLiteral("tmrMsgBar"));
    tmrMsgBar->setInterval(500);

    connect(ssGridTree, &SSTree::TreePrepare, this,
            [this](TreeNode* parent, bool& answer) { GridTreePrepare(*this, m_state, parent, answer); });
    connect(ssGridTree, &SSTree::TreeFetch, this,
            [this](FetchBuffer& buffer) { GridTreeFetch(*this, m_state, cboCategory->currentText(), buffer); });
    // The value filtered on is marked again in each batch of areas and industries.
    connect(ssGridTree->Nodes(), &QAbstractItemModel::rowsInserted, this, [this] {
        const GridTreeKind kind = GridTreeKindOf(m_state.FilterTable.at(static_cast<size_t>(m_state.CurrentSlot)));
        if (kind == GridTreeKind::Geography || kind == GridTreeKind::Naics)
            SetTreeSel();
    });
    ssGridTree->setMultiSelect(true);
    connect(ssGridTree, &SSTree::NodeClick, this, &frmGridView::ssGridTree_NodeClick);
    connect(sscmdReset, &QPushButton::clicked, this, &frmGridView::sscmdReset_Click);
    connect(cboCategory, &QComboBox::activated, this, [this] { cboCategory_Click(); });
}

QStringList frmGridView::shopTexts() const
{
    QStringList texts;
    for (int i = 0; i < lstShop->count(); ++i)
        texts << lstShop->item(i)->text();
    return texts;
}

void frmGridView::setShopTexts(const QStringList& texts)
{
    lstShop->clear();
    lstShop->addItems(texts);
}

void frmGridView::Form_Activate()
{
    try {
        SetHelpIDs(this, QStringLiteral("DATA_TABLE"));
    } catch (const VbError&) {
    }
    if (Cancelled()) {
        SetMainProgress(0);
        unloadNow();
        return;
    }
    if (WindowFrame(this)->isMinimized())
        return;
    // Each step on its own: one that fails leaves the next to run.
    for (const auto& step : std::initializer_list<std::function<void()>>{
             [this] { SetPrefs(*TDBGGridView, QStringLiteral("1")); }, [this] { SetGridButtons(PubSer); },
             [this] { SetChildMenus(this); }}) {
        try {
            step();
        } catch (const VbError&) {
        }
    }
    if (!MainFormLoaded())
        return;
    frmMain& main = MainForm();
    main.setProgress(99);
    showRecordPosition();
    main.setProgress(0);
}

void frmGridView::closeEvent(QCloseEvent* event)
{
    // Closed while a job of it runs (a save, or one its dialog has just started): the job stops,
    // and the window closes once it has ended.
    if (CloseWaitsForJobs(this, [this] { unloadNow(); })) {
        event->ignore();
        return;
    }
    Form_QueryUnload(true);
    event->accept();
}

void frmGridView::Form_QueryUnload(bool byUserOrCode)
{
    if (m_unloading)
        return;
    m_unloading = true;
    ClearRecordPosition(this);
    const MousePointerGuard hourglass;
    try {
        if (!Cancelled()) {
            ReleaseGridRecordsets(*TDBGGridView, m_state.rsData, m_state.rsDataClone);
            int grids = 0;
            for (QWidget* window : LoadedWindows())
                if (WindowTag(window).toUpper() == QLatin1String("GRID"))
                    ++grids;
            if (grids < 2)
                ResetHeadColList();
        }
        if (byUserOrCode)
            CheckMainPanel(this);
    } catch (const VbError&) {
    }
}

void frmGridView::unloadNow()
{
    WindowFrame(this)->close();
}

frmGridView* OpenTableWindow(const QString& caption)
{
    // Codes without their titles would be wrong data: a table needs its dictionaries.
    if (!DictionariesUsable(QStringLiteral("The table"), {&DbCDAFFFILE, &DbCDAFFFILEFLD, &DbFIELD, &DbVALIDVAL,
                                                          &DbSYMBOLS, &DbGEOREF, &DbZIPREF, &DbNAICS2002}))
        return nullptr;
    // The file is opened, with any disc prompt, before the window shows: a failed open leaves
    // no window behind.
    jet::ConnectionPtr connection = jet::Connection::create();
    if (!OpenDataFile(CurrentFile, connection, QString()))
        return nullptr;
    // The window is built, then shown and loaded, in turns of their own: the windows answer
    // between them, input waiting as during the load.
    const auto answer = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    answer();
    auto* window = new frmGridView;
    window->state().DataConn = connection;
    if (!caption.isEmpty())
        window->setWindowTitle(caption);
    answer();
    ShowGridWindow(window, [window] { window->Form_Activate(); });
    window->Form_Load();
    // Opened without a title (File > Open, a recent or dropped file): captioned as the file
    // lists show the file, once its catalogue row is read.
    if (caption.isEmpty() && !window->CurrentTblName.isEmpty())
        window->setWindowTitle(FileNodeText(window->CurrentTblName, window->GridTitle));
    const QPointer<frmGridView> opened(window);
    {
        // Activation shows progress, which repaints the main window: the grid paints after the
        // queued relayout has fitted its columns to the rows. Fitting them to many rows takes a
        // while, so the windows answer once between the two (a cancelled window is closing).
        const PaintHold hold(window->TDBGGridView);
        window->Form_Activate();
        if (!window->Cancelled())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The keyboard starts where the user works: in the rows.
    if (opened && !opened->Cancelled())
        opened->TDBGGridView->setFocus();
    return opened;
}

} // namespace nelbo
