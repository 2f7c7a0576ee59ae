#pragma once
// frmCRAvailGeo and frmCRAvailInd: the data-availability reports by geography and by
// industry (Tag "QR", not children of the main window). One shared window each, shown
// modeless by Information > Data Availability and by the availability prompt.

#include "quickreports/reportwindow.h"

namespace nelbo {

class frmCRAvail : public ReportWindow {
    Q_OBJECT
public:
    // Makes the designer if the window has none, points it at its database and shows it.
    void Load();

protected:
    frmCRAvail(const QString& objectName, const QString& caption, const QRect& twips, const QString& database,
               std::function<ReportDesignPtr()> designer);

private:
    QString m_database;
    std::function<ReportDesignPtr()> m_designer;
};

class frmCRAvailGeo : public frmCRAvail {
    Q_OBJECT
public:
    frmCRAvailGeo();
};

class frmCRAvailInd : public frmCRAvail {
    Q_OBJECT
public:
    frmCRAvailInd();
};

// Load (when closed) and show modeless, in front; none when a file the report reads cannot be
// read (said once).
frmCRAvailGeo* ShowAvailGeo();
frmCRAvailInd* ShowAvailInd();

} // namespace nelbo
