#pragma once
// The one member of the search window that the tree loaders write: frmDataSet02.PRODFldName,
// the data column that holds a product or construction code. The search window installs the
// setter when it is built; until then the loaders' writes go nowhere.

#include <QString>
#include <functional>

namespace nelbo {

inline std::function<void(const QString&)> SetSearchPRODFldName;

// Stores the name through the installed setter, if any.
inline void WriteSearchPRODFldName(const QString& name)
{
    if (SetSearchPRODFldName)
        SetSearchPRODFldName(name);
}

} // namespace nelbo
