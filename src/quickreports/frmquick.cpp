/*
 * Builds and runs the quick-reports window: a topic box, a table box and a tree on the left, with
 * a report viewer on the right. Choosing a topic (chooseTopic) resets the tables and tree and sets
 * m_topicIndex, which picks the tree's prepare and fetch loaders. Clicking a node runs
 * preFetchRpt, which fills the report's table through m_fill and records in m_unfilledReports
 * which reports failed; Get Report then binds the named designer to the viewer in SetReport.
 * Unreadable dictionaries and unread names are each reported once per window through m_toldLists
 * and m_toldUnread. The File-menu functions act on whatever QuickReportsWindow returns.
 */
#include "quickreports/frmquick.h"

#include "platform/jet/opening.h"
#include "platform/report/crviewer.h"
#include "platform/tree/sstree.h"
#include "platform/win/dialogs.h"
#include "platform/win/mousepointer.h"
#include "platform/win/runtime.h"
#include "platform/win/vberror.h"
#include "quickreports/frmcrview100.h"
#include "quickreports/refdocschild.h"
#include "refdata/damageddisc.h"
#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/empsizes.h"
#include "refdata/shellhooks.h"
#include "shell/availability.h"
#include "shell/escapekey.h"
#include "shell/helpservices.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/mainpanel.h"
#include "shell/startpanel.h"
#include "shell/windowlist.h"
#include "trees/industrytree.h"
#include "trees/quickgeotree.h"
#include "trees/treeload.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <utility>

namespace nelbo {

namespace {

// The loaded window; QPointer turns null when the window is destroyed, and closeEvent clears it
// sooner.
QPointer<frmQuick> openQuickWindow;

constexpr int ButtonMarginTwips = 50;

// Runs a File menu command on the window's report; its failure goes to the error box.
void onReport(const std::function<void(report::ReportDesign&)>& command)
{
    // Nothing runs when no window is loaded or it holds no Report; only VbError is caught, other
    // exceptions reach the caller.
    frmQuick* window = QuickReportsWindow();
    if (!window || !window->Report)
        return;
    try {
        command(*window->Report);
    } catch (const VbError& error) {
        ShowError(error);
    }
}

} // namespace

frmQuick::frmQuick(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmQuick"));
    setWindowTitle(QStringLiteral("Quick Reports"));
    setWindowIcon(StartPanel::buttonIcon(0));
    RegisterLoadedWindow(this, QString());
    buildControls();
}

void frmQuick::buildControls()
{
    lblLabel2 = new QLabel(QStringLiteral("The following reports and tables present selected key statistics from the 2002 "
                                          "Tollaby that are available on this DVD-ROM"));
    lblLabel2->setObjectName(QStringLiteral("lblLabel2"));
    lblLabel2->setWordWrap(true);
    QFont bold = lblLabel2->font();
    bold.setBold(true);
    lblLabel2->setFont(bold);
    lblLabel1 = new QLabel(QStringLiteral("Type of Report/Table(s):"));
    lblLabel1->setObjectName(QStringLiteral("lblLabel1"));

    cboTopics = new QComboBox;
    cboTopics->setObjectName(QStringLiteral("cboTopics"));
    cboTable = new QComboBox;
    cboTable->setObjectName(QStringLiteral("cboTable"));
    // Both boxes size to at least twenty characters rather than to their longest item.
    for (QComboBox* box : {cboTopics, cboTable}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(20);
    }
    // activated fires only on a user's choice, not on setCurrentIndex, which is why Load and
    // chooseTopic call the click handlers themselves.
    connect(cboTopics, &QComboBox::activated, this, &frmQuick::cboTopics_Click);
    connect(cboTable, &QComboBox::activated, this, &frmQuick::cboTable_Click);

    TreeList = new SSTree;
    TreeList->setObjectName(QStringLiteral("TreeList"));
    connect(TreeList, &SSTree::TreePrepare, this, &frmQuick::TreeList_TreePrepare);
    connect(TreeList, &SSTree::TreeFetch, this, &frmQuick::TreeList_TreeFetch);
    connect(TreeList, &SSTree::NodeClick, this, &frmQuick::TreeList_NodeClick);

    auto* left = new QWidget;
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(6, 6, 6, 6);
    column->addWidget(lblLabel2);
    column->addSpacing(6);
    column->addWidget(lblLabel1);
    column->addWidget(cboTopics);
    column->addWidget(cboTable);
    column->addWidget(TreeList, 1);
    column->addWidget(buildButtonPanel());

    CRViewer100 = new report::CRViewer;
    CRViewer100->setObjectName(QStringLiteral("CRViewer100"));
    connect(CRViewer100, &report::CRViewer::HelpClicked, this, &frmQuick::CRViewer100_HelpClicked);

    sssQuickRpt = new QSplitter(Qt::Horizontal);
    sssQuickRpt->setObjectName(QStringLiteral("sssQuickRpt"));
    sssQuickRpt->addWidget(left);
    sssQuickRpt->addWidget(CRViewer100);
    sssQuickRpt->setStretchFactor(0, 0);
    sssQuickRpt->setStretchFactor(1, 1);
    sssQuickRpt->setSizes({twipsToPixels(4800), twipsToPixels(11000)});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sssQuickRpt);
}

QWidget* frmQuick::buildButtonPanel()
{
    sspnlButtons = new QWidget;
    sspnlButtons->setObjectName(QStringLiteral("sspnlButtons"));
    auto* outer = new QHBoxLayout(sspnlButtons);
    outer->setContentsMargins(0, 4, 0, 0);
    sspnlButtonsTbl = new QWidget;
    sspnlButtonsTbl->setObjectName(QStringLiteral("sspnlButtonsTbl"));
    auto* inner = new QHBoxLayout(sspnlButtonsTbl);
    inner->setContentsMargins(0, 0, twipsToPixels(ButtonMarginTwips), 0);
    cmdOK = BoldButton(QStringLiteral("Get &Report"), QStringLiteral("cmdOK"));
    cmdCancel = BoldButton(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"));
    cmdCancel->hide();
    cmdMoreInfo = BoldButton(QStringLiteral("&Detach Report"), QStringLiteral("cmdMoreInfo"));
    inner->addWidget(cmdOK);
    inner->addWidget(cmdCancel);
    inner->addStretch(1);
    inner->addWidget(cmdMoreInfo); // at the panel's right edge
    outer->addWidget(sspnlButtonsTbl);

    connect(cmdOK, &QPushButton::clicked, this, &frmQuick::cmdOK_Click);
    connect(cmdMoreInfo, &QPushButton::clicked, this, &frmQuick::cmdMoreInfo_Click);
    // The hidden Cancel button is the window's cancel button: Esc closes the window, frame and all.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { WindowFrame(this)->close(); });
    CloseOnEscape(this, [this] { cmdCancel->click(); });
    return sspnlButtons;
}

void frmQuick::Load()
{
    // Every report is filled into and read from the work database: without it the window says
    // why and closes.
    if (!DictionariesUsable(QStringLiteral("Quick Reports"), {&DbQuickRpt})) {
        WindowFrame(this)->close();
        return;
    }
    try {
        SetHelpIDs(this, QStringLiteral("CREATE_QUICK_REPORTS"));
        LoadEmpSizes();
        // setCurrentIndex does not emit activated, so the first topic is chosen by hand;
        // chooseTopic sets that topic's report name, which the summary report then replaces, so
        // the window opens on the summary.
        for (const QuickTopic& topic : QuickTopics())
            cboTopics->addItem(topic.text);
        cboTopics->setCurrentIndex(0);
        cboTopics_Click();
        // The main window's File commands for the report are shown while this window is loaded;
        // closeEvent hides them again.
        if (MainFormLoaded())
            ShowFileMenuItems(&MainForm(), true);
        m_fill.CRRptName = SummaryReportName;
        m_fill.ReportTitle = SummaryReportTitle;
        SetReport();
    } catch (const VbError& error) {
        ShowError(error);
    }
}

void frmQuick::Activate()
{
    // The work area may activate a frame as it closes: one closed as it loaded, never shown.
    if (m_closing)
        return;
    EnableMainToolsEntry(ToolsEntry::QuickReports, false);
    raise();
}

void frmQuick::Deactivate()
{
    EnableMainToolsEntry(ToolsEntry::QuickReports, true);
}

bool frmQuick::reportUnfilled() const
{
    // Names are compared in upper case, the form preFetchRpt stores them in, so case differences
    // in report names do not matter.
    return m_unfilledReports.contains(m_fill.CRRptName.toUpper());
}

void frmQuick::setReportButtons(bool enabled)
{
    // Example: setReportButtons(true) for a report in m_unfilledReports still turns both buttons
    // off.
    enabled = enabled && !reportUnfilled();
    cmdOK->setEnabled(enabled);
    cmdMoreInfo->setEnabled(enabled);
}

void frmQuick::keepUnfilledReportOff()
{
    if (reportUnfilled())
        setReportButtons(false);
}

void frmQuick::cboTopics_Click()
{
    try {
        chooseTopic();
    } catch (const VbError& error) {
        ShowError(error);
    }
}

void frmQuick::chooseTopic()
{
    // Each topic change starts enabled and empty with the default directory; an unknown topic text
    // returns here with an empty table list and tree.
    TreeList->setEnabled(true);
    cboTable->setEnabled(true);
    cmdOK->setEnabled(true);
    cboTable->clear();
    TreeList->Nodes()->Clear();
    m_fill.DirName = QStringLiteral("Sector00/");

    const int index = QuickTopicIndex(cboTopics->currentText());
    if (index < 0)
        return;
    const QuickTopic& topic = QuickTopics().at(index);
    // detachOn can only turn Detach Report on here; this method never turns it off.
    if (topic.detachOn)
        cmdMoreInfo->setEnabled(true);
    m_topicIndex = index;
    m_fill.CRRptName = topic.report;
    // Only topics 4 and above change m_prodByInd: 4 sets it, 5 to 7 clear it, and lower topics
    // keep the last value.
    if (index >= 4)
        m_prodByInd = index == 4;
    // Only a topic whose directory has the GR prefix gets its own directory and data file; when
    // that file is missing, the buttons go off, the prompt is shown with its view button left on,
    // and the summary report goes back into the viewer.
    if (QuickProgramPrefix(topic.dirName) == QLatin1String("GR")) {
        m_fill.DirName = topic.dirName;
        m_fill.ProgPrefix = QStringLiteral("GR");
        m_fill.DataFilePath = QuickAreaDataFile(DataPath, m_fill.DirName, m_fill.ProgPrefix);
        if (!QFileInfo::exists(m_fill.DataFilePath)) {
            setReportButtons(false);
            showNotAvailable(DataNotAvailableMessage, false);
            m_fill.CRRptName = SummaryReportName;
            m_fill.ReportTitle = SummaryReportTitle;
            SetReport();
        }
    }
    // The table list is filled and cboTable_Click called by hand; the tree is then reloaded for
    // the new m_topicIndex and its first root expanded.
    cboTable->addItems(topic.tables);
    cboTable->setCurrentIndex(0);
    cboTable_Click();
    TreeList->Refresh();
    if (TreeNode* root = TreeList->Nodes()->FirstNode())
        root->setExpanded(true);
    // SetReportName restores the topic's report name over the summary name set when the data file
    // was missing, and the unfilled check runs last so it sees the final name.
    SetReportName();
    keepUnfilledReportOff();
}

void frmQuick::cboTable_Click()
{
    SetReportName();
    keepUnfilledReportOff();
}

void frmQuick::SetReportName()
{
    // Recomputes the report, directory and m_prodByInd from the topic text without touching the
    // controls, so node clicks and table changes can call it without reloading the tree.
    const int index = QuickTopicIndex(cboTopics->currentText());
    if (index < 0)
        return;
    const QuickTopic& topic = QuickTopics().at(index);
    m_topicIndex = index;
    m_fill.CRRptName = topic.report;
    if (QuickProgramPrefix(topic.dirName) == QLatin1String("GR"))
        m_fill.DirName = topic.dirName;
    if (index >= 4)
        m_prodByInd = index == 4;
}

bool frmQuick::saidListUnreadable(const VbError& error)
{
    // Only a database that could not be opened is handled; any other error returns false and the
    // caller rethrows it.
    if (error.number() != jet::jeterr::CannotOpenDatabase)
        return false;
    // Its text is what start-up said of the dictionary: its file and why. Every list that needs
    // it is as empty, and is not said again.
    const QString why = error.description();
    // A reason already told still returns true, so the caller swallows the error quietly.
    if (!m_toldLists.contains(why)) {
        m_toldLists << why;
        MsgBox(QStringLiteral("The list \"%1\" cannot be shown.\r\n\r\n%2").arg(cboTopics->currentText(), why),
               vbOKOnly + vbExclamation, UnreadableTitle(why));
    }
    return true;
}

void frmQuick::TreeList_TreePrepare(TreeNode* ParentNode, bool& PrepareAnswer)
{
    MousePointerGuard hourglass;
    try {
        prepareList(ParentNode, PrepareAnswer);
    } catch (const VbError& error) {
        if (!saidListUnreadable(error))
            throw;
        PrepareAnswer = false;
    }
}

void frmQuick::prepareList(TreeNode* ParentNode, bool& PrepareAnswer)
{
    // These cases must match fetchList's, since both switch on m_topicIndex; topics 2 and 4 share
    // the industry loaders, and an index outside 0 to 7 loads nothing.
    switch (m_topicIndex) {
    case 0: GeoPrepare(ParentNode, PrepareAnswer, false); break;
    case 1: QuickGeoPrepare(ParentNode, PrepareAnswer); break;
    case 2:
    case 4: IndPrepare(ParentNode, PrepareAnswer, QStringLiteral("NAICS2002"), TblNAICS2002, false); break;
    case 3: OwnerIndPrepare(ParentNode, PrepareAnswer, QStringLiteral("NAICS2002"), TblNAICS2002, true); break;
    case 5: ProdLinePrepare(ParentNode, PrepareAnswer, TblPRODSERV, true); break;
    case 6: ProdLinePrepare(ParentNode, PrepareAnswer, TblPRODSERV, false); break;
    case 7: RevLinePrepare(ParentNode, PrepareAnswer, TblPRODSERV); break;
    default: break;
    }
}

void frmQuick::TreeList_TreeFetch(FetchBuffer& buffer)
{
    try {
        fetchList(buffer);
    } catch (const VbError& error) {
        if (!saidListUnreadable(error))
            throw;
    }
}

void frmQuick::fetchList(FetchBuffer& buffer)
{
    // Unlike prepareList, the loaders for topics 1 to 4 also receive the topic text.
    const QString topic = cboTopics->currentText();
    switch (m_topicIndex) {
    case 0: GeoFetch(buffer, false); break;
    case 1: QuickGeoFetch(buffer, topic); break;
    case 2:
    case 4: IndFetch(buffer, topic, TblNAICS2002, false); break;
    case 3: OwnerIndFetch(buffer, topic, TblNAICS2002, true); break;
    case 5: ProdLineFetch(buffer, true); break;
    case 6: ProdLineFetch(buffer, false); break;
    case 7: RevLineFetch(buffer); break;
    default: break;
    }
}

void frmQuick::TreeList_NodeClick(TreeNode* node)
{
    // Buttons go on first and off again for a group node; a click with nothing selected leaves
    // them on, still under the unfilled-report rule.
    setReportButtons(true);
    TreeNode* selected = TreeList->SelectedItem();
    if (!selected)
        return;
    if (IsQuickGroupName(selected->Text())) {
        setReportButtons(false);
        return;
    }
    // The clicked node's tag is preferred; the selected node's tag is the fallback when the signal
    // carries none.
    NodeResult = node ? node->Tag() : selected->Tag();
    SetReportName();
    preFetchRpt();
}

void frmQuick::preFetchRpt()
{
    MousePointerGuard hourglass;
    const int topic = QuickTopicIndex(cboTopics->currentText());
    // Stopped stays the result when nothing is selected or the topic is unknown, so neither case
    // changes m_unfilledReports.
    FillResult result = FillResult::Stopped;
    if (TreeNode* selected = TreeList->SelectedItem()) {
        // Topics 0 and 1 fill geographic reports, 2 and 3 industry reports, and 4 and above
        // product reports, each from the node's tag, text, whether it has a parent, and the
        // table's index and text.
        const QuickFillInput input{{selected->Tag(), selected->Text(), selected->Parent() != nullptr},
                                   cboTable->currentIndex(),
                                   cboTable->currentText()};
        if (topic == 0 || topic == 1) {
            result = FillGeoRpt(m_fill, input);
        } else if (topic == 2 || topic == 3) {
            result = FillIndRpt(m_fill, input);
        } else if (topic >= 4) {
            // For product topics, table index 1 swaps in the second table's report name before the
            // fill, so the failure set and Get Report use that name.
            if (cboTable->currentIndex() == 1)
                m_fill.CRRptName = SecondTableReport(m_fill.CRRptName);
            result = FillProdRpt(m_fill, input, m_prodByInd);
        } else {
            MsgBox(UnknownTopicMessage);
        }
    } else {
        MsgBox(SelectItemMessage);
    }
    // std::exchange takes the names this fill could not read and leaves m_fill.unreadNames empty
    // for the next fill.
    const QMap<QString, QStringList> unreadNames = std::exchange(m_fill.unreadNames, {});
    // A fill that failed has said why: its report has nothing whole to get, nor one found empty,
    // until a fill of it works.
    if (result == FillResult::NotOpened || result == FillResult::Failed) {
        m_unfilledReports.insert(m_fill.CRRptName.toUpper());
        setReportButtons(false);
        return;
    }
    // Only Filled clears a recorded failure; other results keep the report's previous state.
    if (result == FillResult::Filled)
        m_unfilledReports.remove(m_fill.CRRptName.toUpper());
    // Names lost in a failed fill are never told, because the failure branch returns first.
    sayUnreadNames(unreadNames);
    const QString areaFile = QuickAreaDataFile(DataPath, m_fill.DirName, m_fill.ProgPrefix);
    // Topic 0 always takes the area file as its data file and turns the buttons on; other topics
    // let the area file's existence set the buttons only when their data file is that file.
    if (topic == 0) {
        m_fill.DataFilePath = areaFile;
        setReportButtons(true);
    } else if (m_fill.DataFilePath == areaFile) {
        setReportButtons(QFileInfo::exists(areaFile));
    }
}

void frmQuick::sayUnreadNames(QMap<QString, QStringList> whatByReason)
{
    // Each reason once while the window lives: every report after it lacks the same names.
    for (const QString& told : std::as_const(m_toldUnread))
        whatByReason.remove(told);
    m_toldUnread << whatByReason.keys();
    SayUnreadable(QStringLiteral("Some names cannot be shown: the report shows their codes instead."), whatByReason);
}

void frmQuick::SetReport()
{
    MousePointerGuard hourglass;
    try {
        // The group tree goes off first and comes back only when a designer is found and the
        // report calls for it.
        CRViewer100->setEnableGroupTree(false);
        CRViewer100->setDisplayGroupTree(false);
        if (ReportDesignPtr design = NewQuickDesigner(m_fill.CRRptName)) {
            CRViewer100->setDisplayGroupTree(QuickReportShowsGroupTree(m_fill.CRRptName));
            Report = design;
        } else {
            MsgBox(QStringLiteral("Can't find ") + m_fill.CRRptName);
        }
        // With no designer found, any previous Report stays and is bound again with the current
        // title; only with no Report at all does this return early.
        if (!Report)
            return;
        LocateQuickReport(*Report);
        Report->setReportTitle(m_fill.ReportTitle);
        CRViewer100->setReportSource(Report);
        CRViewer100->ViewReport();
        CRViewer100->Zoom(75);
    } catch (const VbError& error) {
        ShowError(error);
    }
}

void frmQuick::showNotAvailable(const QString& message, bool disableView)
{
    AvailPrompt& prompt = Avail();
    prompt.OpType = QStringLiteral("QR");
    prompt.PubSer = QStringLiteral("Q");
    prompt.MsgText = message;
    // Get Report passes true so the prompt's view button cannot be used; the missing-data path in
    // chooseTopic leaves it on.
    if (disableView)
        prompt.form().cmdView->setEnabled(false);
    prompt.Show();
}

void frmQuick::cmdOK_Click()
{
    // A nonzero row count from the last fill means there is data to show; with zero rows a real
    // node gets the not-available prompt, and a group node or empty selection does nothing.
    if (m_fill.RowCount != 0) {
        SetReport();
        return;
    }
    TreeNode* selected = TreeList->SelectedItem();
    if (!selected || IsQuickGroupName(selected->Text()))
        return;
    showNotAvailable(NodeNotAvailableMessage(selected->Text()), true);
}

void frmQuick::cmdMoreInfo_Click()
{
    ShowDetachedReport(m_fill.CRRptName, m_fill.ReportTitle);
}

void frmQuick::CRViewer100_HelpClicked()
{
    MsgBox(QStringLiteral("The quick reports show a few key statistics. Every published table of the census is on this "
                          "disc: find it in the catalogue of data files with Search (or open it with File > Open), and "
                          "view, filter, print or save it in a table window. Page images (PDF) of the printed reports "
                          "are on the census web site of the Bureau."),
           vbOKOnly + vbInformation, QStringLiteral("More Information"));
}

void frmQuick::closeEvent(QCloseEvent* event)
{
    // m_closing also makes Activate ignore activations during the close; the cleanup runs once,
    // and the pointer is cleared only while it still names this window.
    if (!m_closing) {
        m_closing = true;
        if (openQuickWindow == this)
            openQuickWindow = nullptr; // the next request loads a new window
        EnableMainToolsEntry(ToolsEntry::QuickReports, true);
        if (MainFormLoaded())
            ShowFileMenuItems(&MainForm(), false);
        if (!QCoreApplication::closingDown())
            CheckMainPanel(this);
    }
    QWidget::closeEvent(event);
}

frmQuick* QuickReportsWindow()
{
    return openQuickWindow.data();
}

void ShowQuickReports()
{
    ShowOnlyReferenceChild(openQuickWindow);
}

void QuickReportPageSetup()
{
    // Printer set-up is parented to the main window when that is loaded, otherwise to none.
    onReport([](report::ReportDesign& report) { report.PrinterSetup(MainFormLoaded() ? &MainForm() : nullptr); });
}

void QuickReportPrint()
{
    onReport([](report::ReportDesign& report) { report.PrintOut(); });
}

void QuickReportSaveAs()
{
    onReport([](report::ReportDesign& report) { report.Export(); });
}

} // namespace nelbo
