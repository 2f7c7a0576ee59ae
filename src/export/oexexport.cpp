#include "export/oexexport.h"

#include "platform/exportlib/oex.h"
#include "platform/jet/rowblock.h"
#include "platform/win/dialogs.h"
#include "platform/win/mousepointer.h"

#include <QFile>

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
    case adCurrency:
        return {OEX_TYPE_NUMBER, 2};
    case adBSTR:
        return {OEX_TYPE_WIDE_TEXT, 0};
    default:
        // Text, dates, yes/no and the rest go as the texts they show.
        return {OEX_TYPE_TEXT, 0};
    }
}

namespace {

constexpr qsizetype BlockRows = 512;

// The library environment of one export, closed on every path.
class OexEnvironment {
public:
    OexEnvironment() : m_handle(OEX_OpenEnvironment()) {}
    ~OexEnvironment()
    {
        if (!m_closed)
            OEX_CloseEnvironment(m_handle);
    }
    OexEnvironment(const OexEnvironment&) = delete;
    OexEnvironment& operator=(const OexEnvironment&) = delete;

    std::int32_t handle() const { return m_handle; }
    std::int32_t close()
    {
        m_closed = true;
        return OEX_CloseEnvironment(m_handle);
    }

    // The failed step's message box; gives false.
    bool report(const QString& step, std::int32_t status) const
    {
        QString buffer;
        const std::int32_t length = OEX_CopyErrorMsg(m_handle, buffer);
        MousePointerGuard::restoreAll();
        MsgBox(step + buffer.left(length) + QStringLiteral(" (") + QString::number(status) + QLatin1Char(')'), vbOKOnly);
        return false;
    }

private:
    std::int32_t m_handle;
    bool m_closed = false;
};

} // namespace

bool WriteOEXFile(const jet::RecordsetPtr& recordset, const QString& path, std::int32_t formatCode,
                  const WriteProgress& progress)
{
    OexEnvironment env;
    const std::int32_t h = env.handle();
    const int fieldCount = recordset->fieldCount();
    if (fieldCount == 0)
        return true;
    MousePointerGuard hourglass;

    std::int32_t status = OEX_InitUserDict(h, fieldCount);
    if (status < 0)
        return env.report(QStringLiteral("InitUserDict error. "), status);
    for (int i = 0; i < fieldCount; ++i) {
        const jet::Field field = recordset->field(i);
        const OexVariableType type = OexTypeOf(field.Type());
        status = OEX_AddUserVar(h, i, field.Name(), type.type, std::int32_t(field.DefinedSize()), type.decimals);
        if (status < 0)
            return env.report(QStringLiteral("AddUserVar error. "), status);
    }
    status = OEX_OpenOutFile(h, formatCode, path);
    if (status < 0)
        return env.report(QStringLiteral("OpenOutFile error. "), status);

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
            if (!ticker.step(done))
                return false; // the environment's close discards the output
            for (int i = 0; i < fieldCount; ++i) {
                text.resize(0);
                block.appendText(r, i, text);
                OEX_SetVarAnyFromUtf8(h, i, text);
            }
            status = OEX_WriteRecord(h);
            if (status < 0) {
                env.report(QStringLiteral("WriteRecord error. "), status);
                OEX_CloseFiles(h);
                return false;
            }
        }
    }

    // A DBF table's records are written out at the close: the progress stays at the end
    // meanwhile, and a stop is still heard.
    const WriteProgress atEnd = [&progress](qint64, qint64 total) { return progress(total, total); };
    ProgressTicker closing(progress ? atEnd : WriteProgress(), done);
    status = OEX_CloseFiles(h, [&closing](qint64 written) { return closing.step(written); });
    if (status == OEX_ERR_STOPPED)
        return false;
    if (status < 0)
        return env.report(QStringLiteral("CloseFiles error. "), status);
    QString notice;
    if (OEX_CopyNoticeMsg(h, notice) > 0) {
        MousePointerGuard::restoreAll();
        MsgBox(notice + QStringLiteral(" Save as MDB, TXT, CSV, XLS, HTM or XML to keep such texts whole."), vbOKOnly);
    }
    status = env.close();
    if (status < 0)
        return env.report(QStringLiteral("CloseEnvironment error. "), status);
    return true;
}

QList<int> DbfFieldWidths(const QString& path)
{
    // The header: 32 bytes, then 32 bytes per field (its width at byte 16) up to a 0x0D.
    QFile file(path);
    QList<int> widths;
    if (!file.open(QIODevice::ReadOnly) || !file.seek(32))
        return widths;
    for (QByteArray field = file.read(32); field.size() == 32 && field.at(0) != '\x0D'; field = file.read(32))
        widths << static_cast<unsigned char>(field.at(16));
    return widths;
}

} // namespace nelbo
