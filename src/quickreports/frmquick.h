#pragma once
// The quick-reports window frmQuick: one shared child window of the main window (no Tag,
// caption "Quick Reports", maximised). The user picks a topic and one of its tables, then an
// area, industry or product line in the tree; a click on a node refills that report's table
// in the quick-report database, and Get Report shows the report in the viewer beside the
// tree. Detach Report opens the current report in a window of its own (frmCRView100). While
// the window is loaded the main window's File > Save As, Print and Print Setup act on Report.
//
//     ShowQuickReports();                      // loads the window or brings it forward
//     if (frmQuick* quick = QuickReportsWindow()) quick->Report->PrintOut();

#include "quickreports/quickfill.h"
#include "quickreports/reportbinding.h"

#include <QSet>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSplitter;

namespace nelbo {

class FetchBuffer;
class SSTree;
class TreeNode;
class VbError;
namespace report {
class CRViewer;
}

class frmQuick : public QWidget {
    Q_OBJECT
public:
    explicit frmQuick(QWidget* parent = nullptr);

    // Public properties.
    QString ReportTitle() const { return m_fill.ReportTitle; }
    void setReportTitle(const QString& title) { m_fill.ReportTitle = title; }
    QString CRRptName() const { return m_fill.CRRptName; }
    QString DirName() const { return m_fill.DirName; }
    QString NodeResult;
    // The designer bound to the embedded viewer.
    ReportDesignPtr Report;

    // What the last fill left (RowCount, DataFilePath, ProgPrefix, cnQuick).
    const QuickFillState& fillState() const { return m_fill; }
    int TopicIndex() const { return m_topicIndex; }

    void SetReportName();
    void preFetchRpt();
    void SetReport();

    // Events of the window and its controls.
    void Load();
    void Activate();
    void Deactivate();
    void cboTopics_Click();
    void cboTable_Click();
    void TreeList_TreePrepare(TreeNode* ParentNode, bool& PrepareAnswer);
    void TreeList_TreeFetch(FetchBuffer& buffer);
    void TreeList_NodeClick(TreeNode* node);
    void cmdOK_Click();
    void cmdMoreInfo_Click();
    void CRViewer100_HelpClicked();

    // Controls.
    QSplitter* sssQuickRpt = nullptr;
    QLabel* lblLabel2 = nullptr;
    QLabel* lblLabel1 = nullptr;
    QComboBox* cboTopics = nullptr;
    QComboBox* cboTable = nullptr;
    SSTree* TreeList = nullptr;
    QWidget* sspnlButtons = nullptr;
    QWidget* sspnlButtonsTbl = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdMoreInfo = nullptr;
    report::CRViewer* CRViewer100 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    QWidget* buildButtonPanel();
    void chooseTopic();
    // The topic's tree loaders.
    void prepareList(TreeNode* ParentNode, bool& PrepareAnswer);
    void fetchList(FetchBuffer& buffer);
    void showNotAvailable(const QString& message, bool disableView);
    // Whether the report now named is one whose last fill failed.
    bool reportUnfilled() const;
    // Get Report and Detach Report on or off; never on for a report whose last fill failed.
    void setReportButtons(bool enabled);
    // Both off when the report now named is one whose last fill failed.
    void keepUnfilledReportOff();
    // Says, once for each reason while the window lives, that the list of the topic cannot be
    // shown, when `error` follows from a dictionary that could not be opened; false otherwise.
    bool saidListUnreadable(const VbError& error);
    // Says which names the last fill could not read and why, each reason once in the window.
    void sayUnreadNames(QMap<QString, QStringList> whatByReason);

    QuickFillState m_fill;
    int m_topicIndex = 0;
    bool m_prodByInd = false;
    bool m_closing = false;
    QStringList m_toldUnread; // the reasons said by sayUnreadNames
    QStringList m_toldLists;  // the reasons said by saidListUnreadable
    // The reports (upper case) whose last fill failed: their tables hold no whole report.
    QSet<QString> m_unfilledReports;
};

// The open window; none while it is closed.
frmQuick* QuickReportsWindow();
// Shows the window (loading it first when it is closed), maximised and in front.
void ShowQuickReports();

// The main window's File menu on the window's report: printer set-up, print-out and export.
// Nothing happens while the window is closed; a failure is shown in the error box.
void QuickReportPageSetup();
void QuickReportPrint();
void QuickReportSaveAs();

} // namespace nelbo
