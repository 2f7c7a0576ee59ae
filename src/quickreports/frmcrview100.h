#pragma once
// frmCRView100: a quick report detached from the quick-reports window into a window of its
// own (caption "Nelbo02 Reports", Tag "QR", not a child of the main window). Each Detach
// Report makes a new one with its own designer over the report table as it is filled then.

#include "quickreports/reportwindow.h"

namespace nelbo {

class frmCRView100 : public ReportWindow {
    Q_OBJECT
public:
    frmCRView100();

    // The title given to the designer; set before Load.
    QString ReportTitle;

    // Makes the designer of the quick report crRptName and shows it; "Can't find " and the
    // name for a name that has no designer.
    void Load(const QString& crRptName);
};

// Detach Report: a new window on the report, titled, shown modeless; none when a file the
// report reads cannot be read (said once).
frmCRView100* ShowDetachedReport(const QString& crRptName, const QString& reportTitle);

} // namespace nelbo
