#pragma once
// The public properties of the second edition's chooser frmDataSetVKD. One set serves the
// whole run: they keep their values while the window is closed, so that the programme of the
// tab current at closing still decides the roots of the hidden programme tree at the next load.

#include <QString>

namespace nelbo {

class DataSetVKDState {
public:
    QString ProgCode;   // the current tab's programme between single quotes ('AA'); empty until a list is built
    QString IndCode;    // not used by this window
    QString SQLStr;     // emptied at load
    QString SQLWhere;   // an extra catalogue condition of the file list; always empty here
    QString CRWhereStr; // not used by this window
    QString CRSQLWhere; // the report formula of the current programme
    QString GridTitle;  // the text of the file node last opened with View Data

    // The sector stores "32" and "33" as "31", "45" as "44" and "49" as "48".
    const QString& Sector() const { return m_sector; }
    void setSector(const QString& sector);

private:
    QString m_sector;
};

inline DataSetVKDState frmDataSetVKDState;

} // namespace nelbo
