#include "quickreports/reportwindow.h"

#include "platform/report/crviewer.h"
#include "platform/win/runtime.h"
#include "platform/win/screenplace.h"
#include "platform/win/vberror.h"
#include "refdata/damageddisc.h"
#include "refdata/shellhooks.h"
#include "shell/helpkey.h"
#include "shell/windowlist.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace nelbo {

ReportWindow::ReportWindow(const QString& objectName, const QString& caption, const QRect& twips)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    // The design place can be larger than a small screen.
    placeOnScreen(*this, twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    RegisterLoadedWindow(this, QStringLiteral("QR"));
    CRViewer100 = new report::CRViewer;
    CRViewer100->setObjectName(QStringLiteral("CRViewer100"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CRViewer100);
    // These windows have no help text of their own: Help answers as F1 does.
    connect(CRViewer100, &report::CRViewer::HelpClicked, this, [this] { ShowFocusedHelp(CRViewer100); });
}

bool ReportWindow::sourcesUsable()
{
    // The report reads its tables whole: a file without what it reads would show wrong groups.
    QStringList checked;
    const report::ReportTables& tables = m_report->Database();
    for (int i = 1; i <= tables.Count(); ++i) {
        const QString path = tables.Tables(i).Location;
        if (path.trimmed().isEmpty() || checked.contains(path))
            continue;
        checked << path;
        if (!SourceFileUsable(QStringLiteral("The report \"%1\"").arg(windowTitle()), path)) {
            m_refused = true;
            return false;
        }
    }
    return true;
}

void ReportWindow::viewReport()
{
    if (!m_report || !sourcesUsable())
        return;
    try {
        CRViewer100->ViewReport();
        CRViewer100->ShowFirstPage();
    } catch (const VbError& error) {
        ShowError(error);
    }
}

void ReportWindow::closeEvent(QCloseEvent* event)
{
    CRViewer100->setReportSource(nullptr);
    m_report.reset();
    QWidget::closeEvent(event);
}

} // namespace nelbo
