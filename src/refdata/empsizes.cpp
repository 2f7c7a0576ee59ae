/*
 * Fills the fixed employee-size table and looks up a label by code, scanning only the first
 * `count` rows in order.
 */
#include "refdata/empsizes.h"

#include <algorithm>

namespace nelbo {

void LoadEmpSizes()
{
    static const char* const rows[14][2] = {
        {"A", "0-19"},        {"B", "20-99"},       {"C", "100-249"},     {"D", "D"},
        {"E", "250-499"},     {"F", "500-999"},     {"G", "1000-2499"},   {"H", "2500-4999"},
        {"I", "5000-9999"},   {"J", "10000-24999"}, {"K", "25000-49999"}, {"L", "50000-99999"},
        {"M", "100000+"},     {"N", "N"},
    };
    for (int i = 0; i < 14; ++i)
        EmpSizes[i] = {QLatin1String(rows[i][0]), QLatin1String(rows[i][1])};
    EmpSizeCount = 14;
}

QString GetEmpSize(std::span<const EmpSizeRow> table, short count, const QString& code)
{
    // A negative count is read as 0, and a count past the span's size is cut to it, so a count of
    // 20 on the 14-row table scans 14 rows.
    const auto rows = table.first(std::clamp<std::size_t>(count < 0 ? 0 : count, 0, table.size()));
    for (const EmpSizeRow& row : rows) {
        if (row.code == code)
            return row.label;
    }
    return QStringLiteral(" ");
}

} // namespace nelbo
