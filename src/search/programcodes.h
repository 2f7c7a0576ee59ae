#pragma once
// Which survey programmes publish data for one value of a search filter (an area, an
// industry, construction or product code, a field name), asked of the dictionary that
// describes such values. The answer is one text: sector (2 characters), level (2, or 1 for
// the field dictionary), the quoted programme codes joined by commas, "!", and for a product
// its quoted sectors joined by commas. A value without a row answers "0000'XX'!".

#include <QString>

namespace nelbo {

// The answer for a value that its dictionary does not hold.
inline const QString NoProgramAnswer = QStringLiteral("0000'XX'!");

// The query for value in table (one of TblGEOREF, TblVALIDVAL, TblNAICS2002, TblNAICS1997,
// TblFIELD, TblPRODSERV, compared without regard to case) keyed by the column field; empty
// for any other table.
QString ProgramCodesSQL(const QString& value, const QString& table, const QString& field);

// Runs the query on the table's dictionary connection and composes the answer from its first
// row. A field without any programme flag is told in a message box and answers 'TL'. Query
// errors reach the caller.
QString GetProgramCodes(const QString& value, const QString& table, const QString& field);

// The entries of tmpProg1 that also stand in tmpProg2 (exact comparison), in the order of
// tmpProg1, once for every equal entry of tmpProg2, joined by commas.
QString GetCommonPrograms(const QString& tmpProg1, const QString& tmpProg2);

// The leading digits of a text as a whole number (0 when it starts with none).
int LeadingNumber(const QString& text);

} // namespace nelbo
