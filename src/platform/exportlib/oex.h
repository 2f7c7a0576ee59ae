#pragma once
// The foreign-format export library: a table of variables written record by record into a
// DBF table, a Lotus 1-2-3 worksheet (WK1) or a Quattro Pro for Windows notebook (WB1).
//
// Calling order: OEX_OpenEnvironment; OEX_InitUserDict; OEX_AddUserVar for every variable;
// OEX_OpenOutFile; for each record OEX_SetVarAnyFromStr (or OEX_SetVarAnyFromUtf8) per variable,
// then OEX_WriteRecord (or OEX_WriteRecordFromUtf8 with all the values at once);
// OEX_CloseFiles; OEX_CloseEnvironment. Every call but OEX_OpenEnvironment and
// OEX_CopyErrorMsg returns a status: 0 on success, one of the negative OEX_ERR_* on failure,
// and after a failure OEX_CopyErrorMsg gives its message.
//
// Variables (numbered from 0):
// - type 1 (OEX_TYPE_NUMBER): a number. A value that reads as a number (below) is written as
//   a number; other text is written in WK1 and WB1 as a label, and in DBF as Null in a
//   numeric field, or, when no value of the variable is a number (dates, for instance), the
//   field is a character field that keeps the texts. The width is the least width of the
//   DBF numeric field; the field grows to hold every value, up to 20 characters, and takes
//   as many decimals as the values have (at least the declared decimals, at most 15, fewer
//   when the 20 characters need it); a number with more than 20 characters before the point
//   fails its record (OEX_ERR_VALUE). In WK1 declared decimals give the cells a fixed format
//   with that many decimals.
// - types 2 and 4 (OEX_TYPE_TEXT, OEX_TYPE_WIDE_TEXT): text. DBF character field as wide as
//   the longest value (at least 1, at most 254 bytes); longer texts are cut.
// - any other type is refused by OEX_AddUserVar.
// A number is text in the C locale whatever the user's locale: optional blanks, an optional
// sign, digits with at most one "." as decimal separator, an optional exponent ("1.5E+20");
// no thousands separators, no "inf" or "nan". An empty value is Null: an empty DBF field, no
// cell in WK1 and WB1. Values last for one record: OEX_WriteRecord empties them.
//
// Formats (OEX_OpenOutFile):
// - 6 DBF: dBase III table through shapelib. Its text is in code page 1252 (language driver
//   byte 0x03) when every text fits it; otherwise in UTF-8 (language driver 0), with a code
//   page file beside it (the table's name with ".cpg") that says "UTF-8".
//   Field names are the variable names made DBF-safe: upper case, at most 10 characters,
//   unique (the rules are in dbffieldnames.h). At most 255 fields.
// - 0 WK1: Lotus 1-2-3 release 2 worksheet; row 1 holds the variable names, each record a row
//   below; labels in the Lotus multi-byte character set: code page 850 (the DOS character set
//   that readers of WK1 files decode labels in), any other character as its Unicode group
//   sequence; cut to 240 characters. 256 columns and 8192 rows at most (the names and 8191
//   records).
// - 11 WB1: Quattro Pro for Windows notebook, one page laid out as the WK1 worksheet; labels
//   in code page 1252, which is all the format holds: a text with any other character fails
//   its record (OEX_ERR_VALUE); cut to 255 characters; the same 256 columns and 8192 rows.
// A record beyond a format's rows fails with OEX_ERR_LIMIT; oexCapacity tells the limits
// beforehand. A text cut to a format's length is noted (OEX_CopyNoticeMsg).
// The output is written beside the target and takes its place only when OEX_CloseFiles
// succeeds: a failed export leaves an existing file as it was. After a failed
// OEX_WriteRecord the export is void; OEX_CloseFiles then discards it and fails again.
// Write failures carry the system's reason ("No space left on device").

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>

namespace nelbo {

enum : std::int32_t {
    OEX_FORMAT_WK1 = 0,
    OEX_FORMAT_DBF = 6,
    OEX_FORMAT_WB1 = 11,
};

enum : std::int16_t {
    OEX_TYPE_NUMBER = 1,
    OEX_TYPE_TEXT = 2,
    OEX_TYPE_WIDE_TEXT = 4,
};

enum : std::int32_t {
    OEX_OK = 0,
    OEX_ERR_HANDLE = -1,   // not an open environment
    OEX_ERR_ORDER = -2,    // a call out of the calling order
    OEX_ERR_ARGUMENT = -3, // a variable count, number, type, width or decimals out of range
    OEX_ERR_FORMAT = -4,   // a format code the library does not write
    OEX_ERR_OPEN = -5,     // the output file cannot be made
    OEX_ERR_WRITE = -6,    // writing or putting the output file in place failed
    OEX_ERR_LIMIT = -7,    // more rows or columns than the format holds
    OEX_ERR_VALUE = -8,    // a number too large for its field
    OEX_ERR_VOID = -9,     // the export was given up after an earlier failure
    OEX_ERR_STOPPED = -10, // the caller stopped the export while the output was completed
};

// Length of the message buffer that OEX_CopyErrorMsg fills.
constexpr int OEX_ERROR_BUFFER_LENGTH = 255;

// A new environment; its handle is positive.
std::int32_t OEX_OpenEnvironment();
// Starts a dictionary of count variables (1 to 256), dropping any earlier one.
std::int32_t OEX_InitUserDict(std::int32_t env, std::int32_t count);
// Defines variable number var (again replaces it). Names must not be empty.
std::int32_t OEX_AddUserVar(std::int32_t env, std::int32_t var, const QString& name, std::int16_t type,
                            std::int32_t width, std::int16_t decimals);
// Opens the output of the given format at path; every variable must be defined.
std::int32_t OEX_OpenOutFile(std::int32_t env, std::int32_t format, const QString& path);
// Sets the value of variable var in the record being built.
std::int32_t OEX_SetVarAnyFromStr(std::int32_t env, std::int32_t var, const QString& value);
// The same with the value's text in UTF-8.
std::int32_t OEX_SetVarAnyFromUtf8(std::int32_t env, std::int32_t var, QByteArrayView value);
// Writes the record being built.
std::int32_t OEX_WriteRecord(std::int32_t env);
// Writes a record whose variables 0 to count - 1 take these values (in UTF-8, as
// OEX_SetVarAnyFromUtf8 gives them) and the rest none, in one call.
std::int32_t OEX_WriteRecordFromUtf8(std::int32_t env, const QByteArrayView* values, std::int32_t count);
// Completes the output and puts it in place of the target; nothing to close is success. A
// DBF table's records are written out now: `carryOn`, when given, is asked after each one
// (with the count written) whether to go on, and its false discards the output.
std::int32_t OEX_CloseFiles(std::int32_t env, const std::function<bool(qint64 written)>& carryOn = {});
// Ends the environment; an output still open is discarded.
std::int32_t OEX_CloseEnvironment(std::int32_t env);
// Sets buffer to OEX_ERROR_BUFFER_LENGTH characters: the last failure's message, cut to that
// length and filled with blanks; gives the message's length (0 when nothing has failed).
std::int32_t OEX_CopyErrorMsg(std::int32_t env, QString& buffer);
// Sets buffer to the note of the last output closed: what it could not hold as given (texts
// cut to the format's length), empty when nothing; gives the note's length.
std::int32_t OEX_CopyNoticeMsg(std::int32_t env, QString& buffer);

// What one output of a format holds, for a check before any work.
struct OexCapacity {
    QString holder;         // "A WK1 worksheet", for messages
    qint64 records = 0;     // records, the names' row not counted
    int variables = 0;
    int textLength = 0;     // characters of a text value (DBF: bytes)
};
// The capacity of a format code; records 0 for a code the library does not write.
OexCapacity oexCapacity(std::int32_t format);

} // namespace nelbo
