#pragma once
// The public properties of the first edition's search window frmDataSet02 that start-up
// sets and the main window reads. They live here so that they outlive the window; the
// search window keeps its values here too.

#include <QString>

namespace nelbo {

struct DataSet02State {
    QString ProgCode;     // the quoted, comma-separated programme codes of the search
    QString NaicsFldName; // the NAICS column of the search
    QString FieldName;
    QString GridTitle;
};

inline DataSet02State frmDataSet02State;

} // namespace nelbo
