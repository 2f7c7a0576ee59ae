#pragma once
// The windows of later parts of the program that the main window opens: the search, table,
// quick-reports, PDF-maps and contacts report windows, the reference-documents browser and
// the preferences dialog (the data-availability reports: availReports() of availability.h). Their folders come after the shell, so the program installs them at
// start-up (tests install their own); a window that is not installed is not opened and its
// command does nothing.

#include <QString>

#include <functional>

namespace nelbo {

struct ChildWindowFactories {
    // frmQuick: shows the quick-reports window (or brings the open one to the front).
    std::function<void()> showQuickReports;
    // The edition's search window, frmDataSet02 or frmDataSetVKD (shown or brought to the front).
    std::function<void()> showSearch;
    // frmPDFMaps: sets DispMap, then shows the window.
    std::function<void(const QString& dispMap)> showPdfMaps;
    // frmHelp: sets RootDir (which loads and shows the browser on that folder).
    std::function<void(const QString& rootDir)> showReferenceDocuments;
    // frmGridView: a new table window, shown, which opens CurrentFile; an empty caption leaves
    // the window to caption itself.
    std::function<void(const QString& caption)> openTableWindow;
    // frmPreferences: loaded and unloaded unseen at start-up (it reads the stored display
    // preferences), and shown modally by File > Preferences.
    std::function<void()> loadPreferences;
    std::function<void()> showPreferences;
    // frmCRFileInfo with its ReportName and Program, shown modeless.
    std::function<void(const QString& reportName, const QString& program)> showFileInfoReport;
    // frmCRFileInfo "FILEINFO": the search window's file list, with its record-selection
    // formula (CRSQLWhere) and Program, shown modeless.
    std::function<void(const QString& crSqlWhere, const QString& program)> showFileListReport;
    // The report engine's printer set-up, print-out and export of frmQuick.Report.
    std::function<void()> quickReportPageSetup;
    std::function<void()> quickReportPrint;
    std::function<void()> quickReportSaveAs;
};

// The installed factories; assign members to install.
ChildWindowFactories& childWindows();

} // namespace nelbo
