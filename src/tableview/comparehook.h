#pragma once
// The compare window lives in a later folder; the program installs its opener at start-up
// (tests install their own).

#include "platform/jet/connection.h"
#include "platform/win/hook.h"

#include <QString>

namespace nelbo {

struct CompareRequest {
    QString SQLString;              // the SELECT to show
    jet::ConnectionPtr gCurrentDBRef; // the table window's own connection, shared
    QString CurrentTblName;
    QString IndustryCode; // the codes the query compares on, for the window's caption
    QString GeoType;
};

// A new compare window, shown modeless.
inline Hook<void(const CompareRequest&)> OpenCompareWindow{"OpenCompareWindow"};

} // namespace nelbo
