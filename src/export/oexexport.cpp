/*
 * Writes a recordset into a DBF, WK1 or WB1 file through the export library. OexTypeOf turns each
 * field's ADO type into a library variable type. OexFile owns one library handle and must be used
 * in order: open (variables, then the output file), then set and writeRecord for each record, then
 * finish. WriteOEXFile drives that sequence, reading the recordset in blocks of rows and handing
 * each value over as UTF-8 text. Any failing step reports and returns false; an OexFile dropped
 * before finish closes its environment, which discards the output.
 */
#include "export/oexexport.h"

#include "export/formatlimit.h"

#include "platform/exportlib/oex.h"
#include "platform/jet/rowblock.h"
#include "platform/win/dialogs.h"
#include "platform/win/mousepointer.h"
#include "platform/win/runaside.h"

#include <atomic>


namespace nelbo {

OexVariableType OexTypeOf(int adoType)
{
    using namespace jet;
    switch (adoType) {
    case adSmallInt:
    case adInteger:
    case adTinyInt:
    case adUnsignedTinyInt:
    case adBigInt:
    case adSingle:
    case adDouble:
    case adDecimal:
    case adNumeric:
        // The library widens a numeric field to the decimals its values have.
        return {OEX_TYPE_NUMBER, 0};
    // Currency keeps its two decimal places; the other numeric codes start at none.
    case adCurrency:
        return {OEX_TYPE_NUMBER, 2};
    case adBSTR:
        return {OEX_TYPE_WIDE_TEXT, 0};
    default:
        // Text, dates, yes/no and the rest go as the texts they show.
        return {OEX_TYPE_TEXT, 0};
    }
}

// The handle is opened here and used by every later call; the destructor closes it unless finish
// has already done so.
OexFile::OexFile() : m_handle(OEX_OpenEnvironment()) {}

OexFile::~OexFile()
{
    if (!m_closed)
        OEX_CloseEnvironment(m_handle); // discards an output not finished
}

// The library's last message is copied and cut to the length it reports. Limit and value errors go
// to the format-limit notice; other errors restore the pointer first so the message box is not
// shown under an hourglass. It always gives false, so callers can return its result directly.
bool OexFile::report(const QString& step, std::int32_t status) const
{
    QString buffer;
    const std::int32_t length = OEX_CopyErrorMsg(m_handle, buffer);
    if (status == OEX_ERR_LIMIT || status == OEX_ERR_VALUE) {
        ShowFormatLimit(buffer.left(length));
        return false;
    }
    MousePointerGuard::restoreAll();
    MsgBox(step + buffer.left(length) + QStringLiteral(" (") + QString::number(status) + QLatin1Char(')'), vbOKOnly);
    return false;
}

// The dictionary is sized first, each variable is added at its own index, then the output is
// opened; any negative status stops at that step. The value buffers are sized only on success, so
// set's variable index must lie in 0 to count-1 after a successful open.
bool OexFile::open(const QList<Variable>& variables, const QString& path, std::int32_t formatCode)
{
    std::int32_t status = OEX_InitUserDict(m_handle, std::int32_t(variables.size()));
    if (status < 0)
        return report(QStringLiteral("InitUserDict error. "), status);
    for (qsizetype i = 0; i < variables.size(); ++i) {
        const Variable& variable = variables.at(i);
        const OexVariableType type = OexTypeOf(variable.adoType);
        status = OEX_AddUserVar(m_handle, std::int32_t(i), variable.name, type.type, std::int32_t(variable.size),
                                type.decimals);
        if (status < 0)
            return report(QStringLiteral("AddUserVar error. "), status);
    }
    status = OEX_OpenOutFile(m_handle, formatCode, path);
    if (status < 0)
        return report(QStringLiteral("OpenOutFile error. "), status);
    m_values.assign(size_t(variables.size()), QByteArray());
    m_views.assign(size_t(variables.size()), QByteArrayView());
    return true;
}

void OexFile::set(int variable, QByteArrayView utf8)
{
    QByteArray& value = m_values[size_t(variable)];
    // resize(0) keeps the buffer's capacity, so later records of similar width do not reallocate.
    value.resize(0);
    value.append(utf8);
}

bool OexFile::writeRecord()
{
    // Views are rebuilt for each record, because appending to a value may have moved its bytes.
    for (size_t i = 0; i < m_values.size(); ++i)
        m_views[i] = m_values[i];
    const std::int32_t status = write(m_views.data(), int(m_views.size()));
    // Clearing every value means a variable not set in the next record goes as an empty view.
    for (QByteArray& value : m_values)
        value.resize(0); // its room kept for the next record
    return status >= 0 || recordFailed(status);
}

std::int32_t OexFile::write(const QByteArrayView* values, int count)
{
    return OEX_WriteRecordFromUtf8(m_handle, values, count);
}

bool OexFile::recordFailed(std::int32_t status)
{
    report(QStringLiteral("WriteRecord error. "), status);
    OEX_CloseFiles(m_handle);
    return false;
}

bool OexFile::finish(qint64 records, const WriteProgress& progress)
{
    // Progress always hears the total as done: with 1000 records, each tick says 1000 of 1000.
    const WriteProgress atEnd = [&progress](qint64, qint64 total) { return progress(total, total); };
    ProgressTicker closing(progress ? atEnd : WriteProgress(), records);
    // The records are written out aside, while this thread tells their progress and answers.
    std::atomic<qint64> written = 0;
    std::atomic<bool> stop = false;
    std::int32_t status = 0;
    RunAside(
        [&] {
            // Runs on the side thread: the library's callback publishes its count through the
            // atomic and keeps going until this thread sets stop.
            status = OEX_CloseFiles(m_handle, [&](qint64 done) {
                written = done;
                return !stop;
            });
        },
        [&] {
            // This thread ticks with the latest count and asks the side thread to stop once
            // progress returns false.
            if (!closing.step(written))
                stop = true;
        });
    if (status == OEX_ERR_STOPPED)
        return false;
    if (status < 0)
        return report(QStringLiteral("CloseFiles error. "), status);
    QString notice;
    if (OEX_CopyNoticeMsg(m_handle, notice) > 0) {
        MousePointerGuard::restoreAll();
        MsgBox(notice + QStringLiteral(" Save as MDB, TXT, CSV, XLS, HTM or XML to keep such texts whole."), vbOKOnly);
    }
    // Set before closing so the destructor never closes the handle a second time, even when the
    // close fails.
    m_closed = true;
    status = OEX_CloseEnvironment(m_handle);
    if (status < 0)
        return report(QStringLiteral("CloseEnvironment error. "), status);
    return true;
}

namespace {

constexpr qsizetype BlockRows = 512;

} // namespace

// A recordset with no fields writes nothing and succeeds. Blocks are read starting at the count
// done so far. With 1100 records the loop reads blocks of 512, 512 and 76, then an empty block,
// and passes 1100 to finish.
bool WriteOEXFile(const jet::RecordsetPtr& recordset, const QString& path, std::int32_t formatCode,
                  const WriteProgress& progress)
{
    const int fieldCount = recordset->fieldCount();
    if (fieldCount == 0)
        return true;
    MousePointerGuard hourglass;
    QList<OexFile::Variable> variables;
    for (int i = 0; i < fieldCount; ++i) {
        const jet::Field field = recordset->field(i);
        variables.append({field.Name(), field.Type(), field.DefinedSize()});
    }
    OexFile file;
    if (!file.open(variables, path, formatCode))
        return false;

    // The rows are read a block at a time straight from the database, each value's text
    // (as the recordset gives it) in UTF-8.
    ProgressTicker ticker(progress, recordset->RecordCount());
    jet::RowBlock block;
    QByteArray text;
    qint64 done = 0;
    for (;;) {
        recordset->readBlock(done, BlockRows, block);
        if (block.rows() == 0)
            break;
        for (qsizetype r = 0; r < block.rows(); ++r, ++done) {
            // Returning here drops the OexFile unfinished, which discards its output.
            if (!ticker.step(done))
                return false; // the unfinished file is discarded
            for (int i = 0; i < fieldCount; ++i) {
                // One buffer is reused for every value; set copies the bytes, so reusing it is
                // fine.
                text.resize(0);
                block.appendText(r, i, text);
                file.set(i, text);
            }
            if (!file.writeRecord())
                return false;
        }
    }
    return file.finish(done, progress);
}

} // namespace nelbo
