#pragma once
// The data-availability report designers: for each survey programme and each geographic (or
// industry and product) level, the data files that hold it. They read the one table of
// AvailGeo.mdb or AvailInd.mdb, named like the file (Program, ProgramName, Sector, Series,
// cshrtname, FileTitle, Progress, LevelCode, LevelName, Available).

#include "quickreports/reportlayout.h"

namespace nelbo {

class AvailabilityLayout : public ReportLayout {
protected:
    AvailabilityLayout(const QString& table, const QString& title, const QString& levels);
};

class ICRAvailGeo : public AvailabilityLayout {
public:
    ICRAvailGeo();
};

class ICRAvailInd : public AvailabilityLayout {
public:
    ICRAvailInd();
};

} // namespace nelbo
