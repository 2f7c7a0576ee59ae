#pragma once
// frmCRFileInfo: the report window of the contacts for data users, of the list of data files
// that the search window shows, and of one data file's description (Tag "QR", not a child of
// the main window). The caller sets the properties, then shows the window; it loads its
// report when it is shown.

#include "quickreports/reportwindow.h"

namespace nelbo {

class frmCRFileInfo : public ReportWindow {
    Q_OBJECT
public:
    frmCRFileInfo();

    // "CONTACTS", "CONTACTSVKD", "FILEINFO", "FILEINFOVKD" or a data file's short name.
    QString ReportName;
    // The record selection formula of the file list.
    QString CRSQLWhere;
    // Kept for the caller; the window makes no use of it.
    QString SQLString;
    // A quoted programme code list such as "'TL'", stored in upper case.
    QString Program() const { return m_program; }
    void setProgram(const QString& program) { m_program = program.toUpper(); }

    // Makes the report of ReportName, titles it with the programme's name and shows it.
    void Load();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_program;
};

// The main window's Contacts for Data Users: the shared window with its ReportName and
// Program, loaded and shown modeless (brought forward when it is open). These give no window
// when a file the report reads cannot be read (said once).
frmCRFileInfo* ShowFileInfoReport(const QString& reportName, const QString& program);
// The search window's Print File List: a new window "List of files" each time.
frmCRFileInfo* ShowFileListReport(const QString& crSqlWhere, const QString& program);

} // namespace nelbo
