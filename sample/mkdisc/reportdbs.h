#pragma once
// The databases of the reports: the quick-report work tables (QuickRpt.mdb), the availability of
// each data file by geographic level (AvailGeo.mdb) and by industry and product detail
// (AvailInd.mdb), and the contacts for data users (DD_SURVINSTCOMM[VKD].mdb).

#include "sources.h"

#include <QString>
#include <QStringList>

namespace nelbo::mkdisc {

QStringList writeReportDatabases(const DiscSources& sources, const QList<Edition>& editions, const QString& auxil);

} // namespace nelbo::mkdisc
