#pragma once
// Lays a report out into pages: the report header, then for each record the headers of the
// groups it starts, its detail line and the footers of the groups it ends, then the report
// footer; a page header and footer on every page. A group header is never left alone at the
// foot of a page, a group that asks to be kept together moves whole to the next page when it
// fits there, and headers that ask to be repeated open each page a group runs on to.

#include "platform/report/reportpages.h"

namespace nelbo::report {

class ReportDesign;
class ReportRun;

class ReportEngine {
public:
    static ReportPages layout(const ReportDesign& design, const ReportRun& run);
};

} // namespace nelbo::report
