#pragma once
// Connects the quick-reports window and the report windows to the main window's commands
// and to the availability prompt.

namespace nelbo {

// Installs showQuickReports, showFileInfoReport, showFileListReport and the three File menu
// commands on the quick report among the child-window factories, and the two
// data-availability reports among availReports().
void InstallQuickReportWindows();

} // namespace nelbo
