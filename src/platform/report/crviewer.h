#pragma once
// The report viewer control: shows the pages of a report design with a toolbar (export,
// print, group tree, first/previous/next/last page, "n of m", zoom, help) and a group tree
// pane that jumps to the page where a group starts. The window that holds it makes it fill
// its area.

#include "platform/report/reportpageview.h"

#include <QWidget>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace nelbo::report {

class ReportDesign;

class CRViewer : public QWidget {
    Q_OBJECT
public:
    static constexpr int ZoomPageWidth = ReportPageView::FitWidth; // Zoom codes besides per cent
    static constexpr int ZoomWholePage = ReportPageView::FitPage;

    explicit CRViewer(QWidget* parent = nullptr);
    ~CRViewer() override;

    std::shared_ptr<ReportDesign> ReportSource() const { return m_source; }
    void setReportSource(std::shared_ptr<ReportDesign> design);

    // Reads the report source's data anew and shows its first page. Throws VbError: 91 when
    // there is no report source, else what reading the report raises.
    void ViewReport();
    // Reads the data anew and stays on the page shown (or the last one).
    void Refresh();

    // Per cent (10 to 400), ZoomPageWidth or ZoomWholePage.
    void Zoom(int zoom);
    int zoom() const;
    int effectiveZoom() const; // per cent, also while fitting

    void ShowFirstPage();
    void ShowPreviousPage();
    void ShowNextPage();
    void ShowLastPage();
    void ShowNthPage(int page); // 1-based
    int GetCurrentPageNumber() const; // 1-based; 0 with nothing shown
    int pageCount() const;

    // The two display switches: the group tree pane, and the toolbar's button that shows and
    // hides it; and the toolbar itself.
    bool DisplayGroupTree() const { return m_displayGroupTree; }
    void setDisplayGroupTree(bool on);
    bool EnableGroupTree() const { return m_enableGroupTree; }
    void setEnableGroupTree(bool on);
    void setDisplayToolbar(bool on);

    // The toolbar's Print and Export: the report's print-out and export, asking the user.
    void PrintReport();
    void ExportReport();

    QToolBar* toolbar() const { return m_toolbar; }
    QTreeWidget* groupTree() const { return m_groupTree; }
    ReportPageView* pageView() const { return m_view; }
    QString pageText() const; // as the toolbar shows it: "1 of 3"

signals:
    void HelpClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPages(std::shared_ptr<const ReportPages> pages, int index);
    void fillGroupTree();
    void updateControls();
    void goToTypedPage();
    void zoomChosen(int index);
    void groupChosen(QTreeWidgetItem* item);

    std::shared_ptr<ReportDesign> m_source;
    std::shared_ptr<const ReportPages> m_pages;
    bool m_displayGroupTree = false;
    bool m_enableGroupTree = true;
    bool m_displayToolbar = true;

    QToolBar* m_toolbar;
    QSplitter* m_splitter;
    QTreeWidget* m_groupTree;
    ReportPageView* m_view;
    QAction* m_export;
    QAction* m_print;
    QAction* m_tree;
    QAction* m_first;
    QAction* m_previous;
    QAction* m_next;
    QAction* m_last;
    QLineEdit* m_pageBox;
    QLabel* m_pageOf;
    QComboBox* m_zoomBox;
};

} // namespace nelbo::report
