#pragma once
// The windows of later parts of the program that the main window opens: the search, table,
// quick-reports, PDF-maps and contacts report windows, the reference-documents browser and
// the preferences dialog (the data-availability reports: availReports() of availability.h).
// Their folders come after the shell, so the program installs them at start-up (tests install
// their own).

#include "platform/win/hook.h"

#include <QString>

namespace nelbo {

struct ChildWindowFactories {
    // frmQuick: shows the quick-reports window (or brings the open one to the front).
    Hook<void()> showQuickReports{"showQuickReports"};
    // The edition's search window, frmDataSet02 or frmDataSetVKD (shown or brought to the front).
    Hook<void()> showSearch{"showSearch"};
    // frmPDFMaps: sets DispMap, then shows the window.
    Hook<void(const QString& dispMap)> showPdfMaps{"showPdfMaps"};
    // frmHelp: sets RootDir (which loads and shows the browser on that folder).
    Hook<void(const QString& rootDir)> showReferenceDocuments{"showReferenceDocuments"};
    // frmGridView: a new table window, shown, which opens CurrentFile; an empty caption leaves
    // the window to caption itself.
    Hook<void(const QString& caption)> openTableWindow{"openTableWindow"};
    // frmPreferences: loaded and unloaded unseen at start-up (it reads the stored display
    // preferences), and shown modally by File > Preferences.
    Hook<void()> loadPreferences{"loadPreferences"};
    Hook<void()> showPreferences{"showPreferences"};
    // frmCRFileInfo with its ReportName and Program, shown modeless.
    Hook<void(const QString& reportName, const QString& program)> showFileInfoReport{"showFileInfoReport"};
    // frmCRFileInfo "FILEINFO": the search window's file list, with its record-selection
    // formula (CRSQLWhere) and Program, shown modeless.
    Hook<void(const QString& crSqlWhere, const QString& program)> showFileListReport{"showFileListReport"};
    // The report engine's printer set-up, print-out and export of frmQuick.Report.
    Hook<void()> quickReportPageSetup{"quickReportPageSetup"};
    Hook<void()> quickReportPrint{"quickReportPrint"};
    Hook<void()> quickReportSaveAs{"quickReportSaveAs"};
};

// The installed factories; assign members to install.
ChildWindowFactories& childWindows();

} // namespace nelbo
