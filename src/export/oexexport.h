#pragma once
// Writing a recordset into a DBF, WK1 or WB1 file through the foreign-format export library
// (platform/exportlib/oex.h): one library variable per field, one record per row.

#include "platform/jet/recordset.h"

#include "platform/win/writeprogress.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

namespace nelbo {

// The library's variable type and decimals for an ADO data type code.
struct OexVariableType {
    std::int16_t type;
    std::int16_t decimals;
};
OexVariableType OexTypeOf(int adoType);

// One library export into path in the library format given (OEX_FORMAT_DBF, OEX_FORMAT_WK1,
// OEX_FORMAT_WB1): its variables, then records one by one, then finish(). A failing library
// step is reported in a message box with the program's title (the step text, the library's
// message and the status), a record more than the format holds as the format's limit
// (formatlimit.h), and gives false; the output is then discarded, so an existing file
// at path stays as it was. So is an export that is never finished, or stopped by its progress.
class OexFile {
public:
    struct Variable {
        QString name;
        int adoType = 0; // the variable's type and decimals follow the field type (OexTypeOf)
        long size = 0;   // the field's defined size
    };

    OexFile();
    ~OexFile();
    OexFile(const OexFile&) = delete;
    OexFile& operator=(const OexFile&) = delete;

    bool open(const QList<Variable>& variables, const QString& path, std::int32_t formatCode);
    // A value of the record being built, as text in UTF-8; a variable not set is Null.
    void set(int variable, QByteArrayView utf8);
    bool writeRecord();
    // A whole record's values (the rest Null), written without a word: safe from another
    // thread while this one makes no other call. Gives the library's status.
    std::int32_t write(const QByteArrayView* values, int count);
    // Reports a record that failed with this status, gives the output up, and gives false.
    bool recordFailed(std::int32_t status);
    // Completes the file and puts it in place. A DBF table's records are written out now:
    // `progress` hears (records, records) meanwhile, and its false stops and discards the
    // output without a message. What the file could not hold as given (texts cut to the
    // format's length) is told in a message box once it is written.
    bool finish(qint64 records, const WriteProgress& progress = {});

private:
    bool report(const QString& step, std::int32_t status) const;

    std::int32_t m_handle;
    bool m_closed = false;
    std::vector<QByteArray> m_values; // the record being built, handed over whole
    std::vector<QByteArrayView> m_views;
};

// Writes every record of the recordset (from its first) through an OexFile, its fields as the
// variables; a Null value goes as an empty text. Errors of the recordset are raised.
bool WriteOEXFile(const jet::RecordsetPtr& recordset, const QString& path, std::int32_t formatCode,
                  const WriteProgress& progress = {});

} // namespace nelbo
