#pragma once
// The one member of the search window that the tree loaders write: frmDataSet02.PRODFldName,
// the data column that holds a product or construction code. The search window installs the
// setter when it is built.

#include "platform/win/hook.h"

#include <QString>

namespace nelbo {

inline Hook<void(const QString&)> SetSearchPRODFldName{"SetSearchPRODFldName"};

} // namespace nelbo
