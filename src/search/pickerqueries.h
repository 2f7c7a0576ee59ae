#pragma once
// The queries of the data-item and industry pickers, built from typed text (matched
// literally: quotes doubled, LIKE wildcards escaped).

#include <QString>

namespace nelbo {

// The fields of the field dictionary whose name begins with startText: data items (FLDTYPE
// 'D') for OpType "DATA" (any case), else the other dimensions (none of D, G, I, O).
QString FldItemsSQL(const QString& opType, const QString& startText);

// The industry picker's search in the classification table `table` with code column
// `column`: "TEXT" in the synonym table joined with the classification, "NAICS" by the code's
// leading digits.
QString ProdGridSQL(const QString& searchText, const QString& searchType, const QString& table, const QString& column);

} // namespace nelbo
