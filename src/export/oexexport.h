#pragma once
// Writing a recordset into a DBF, WK1 or WB1 file through the foreign-format export library
// (platform/exportlib/oex.h): one library variable per field, one record per row.

#include "platform/jet/recordset.h"

#include "platform/win/writeprogress.h"

#include <QString>
#include <QList>
#include <cstdint>

namespace nelbo {

// The library's variable type and decimals for an ADO data type code.
struct OexVariableType {
    std::int16_t type;
    std::int16_t decimals;
};
OexVariableType OexTypeOf(int adoType);

// Writes every record of the recordset (from its first) into path in the library format
// given (OEX_FORMAT_DBF, OEX_FORMAT_WK1, OEX_FORMAT_WB1); a Null value goes as an empty text.
// A failing library step is reported in a message box with the program's title (the step
// text, the library's message and the status) and gives false; the library's output is then
// discarded, so an existing file at path stays as it was. So does a stop that `progress`
// asks for, without a message. What the file could not hold as given (texts cut to the
// format's length) is told in a message box after the file is written. Errors of the
// recordset are raised.
bool WriteOEXFile(const jet::RecordsetPtr& recordset, const QString& path, std::int32_t formatCode,
                  const WriteProgress& progress = {});

// The widths of a DBF file's fields, as its header gives them; empty when it cannot be read.
QList<int> DbfFieldWidths(const QString& path);

} // namespace nelbo
