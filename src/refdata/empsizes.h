#pragma once
// The employee-size classes of the quick reports: a fixed table of one-letter codes and
// their labels, rows 1 to 14.

#include <QString>
#include <array>
#include <span>

namespace nelbo {

struct EmpSizeRow {
    QString code;
    QString label;
};

inline std::array<EmpSizeRow, 14> EmpSizes; // row r is EmpSizes[r - 1]
inline short EmpSizeCount = 0;

// Writes the 14 rows and sets EmpSizeCount to 14.
void LoadEmpSizes();

// The label of the first of rows 1..count whose code equals `code` exactly (letter case
// matters), else " ".
QString GetEmpSize(std::span<const EmpSizeRow> table, short count, const QString& code);

} // namespace nelbo
