#pragma once
// What the report viewer windows share (the detached quick report, the file information and
// the data-availability windows): a top-level window tagged "QR" that is one report viewer,
// filling it at every size, and the designer the window holds while it is open.

#include "quickreports/reportbinding.h"

#include <QWidget>

namespace nelbo {

namespace report {
class CRViewer;
}

class ReportWindow : public QWidget {
    Q_OBJECT
public:
    report::CRViewer* CRViewer100 = nullptr;
    // The window's own designer; released when the window closes.
    ReportDesignPtr Report() const { return m_report; }
    // The report was not shown because a file it reads cannot be read (said once): the window
    // is not to be shown either.
    bool refused() const { return m_refused; }

protected:
    // Caption and design place in twips (left, top, width, height).
    ReportWindow(const QString& objectName, const QString& caption, const QRect& twips);

    void setReport(ReportDesignPtr design) { m_report = std::move(design); }
    // Shows the window's report: view, then the first page. Failures go to the error box; a
    // file of the report that cannot be read as it reads it is named instead (refused()).
    void viewReport();

    void closeEvent(QCloseEvent* event) override;

private:
    bool sourcesUsable();

    ReportDesignPtr m_report;
    bool m_refused = false;
};

} // namespace nelbo
