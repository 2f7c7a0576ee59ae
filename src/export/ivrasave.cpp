// The export object's save driver: checks the request, starts the record layout, copies the
// grid or takes its recordset, and writes the target.

#include "export/ivrasave.h"

#include "export/oexexport.h"
#include "export/stageddatabase.h"
#include "platform/exportlib/oex.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/errnums.h"
#include "platform/win/mousepointer.h"
#include "platform/win/runtime.h"
#include "platform/win/vberror.h"
#include "refdata/shellhooks.h"

namespace nelbo {

namespace {

std::int32_t libraryFormatCode(int dataFormat)
{
    switch (dataFormat) {
    case DataFormatDBF:
        return OEX_FORMAT_DBF;
    case DataFormatWK1:
        return OEX_FORMAT_WK1;
    default:
        return OEX_FORMAT_WB1;
    }
}

bool isSavedFormat(int dataFormat)
{
    return dataFormat == DataFormatMDB || dataFormat == DataFormatDBF || dataFormat == DataFormatWK1 ||
           dataFormat == DataFormatWB1;
}

} // namespace

ivrasave::ivrasave(QObject* parent) : QObject(parent) {}

ivrasave::~ivrasave()
{
    if (m_copy)
        m_copy->Close();
}

void ivrasave::validateTarget() const
{
    if (!isSavedFormat(DataFormat))
        throw VbError(err::InvalidCall,
                      QStringLiteral("Files of this type are not saved: %1\nGive the file name one of the extensions "
                                     ".txt, .csv, .mdb, .dbf, .xls, .wk1, .wb1, .htm or .xml.")
                          .arg(filename));
    if (ExportTableName(filename).isEmpty())
        throw VbError(err::InvalidCall, QStringLiteral("The file name %1 has no name before its first \".\".").arg(filename));
    if (DataStyles != DataStyleGrid && DataStyles != DataStyleRecordset && DataStyles != DataStyleFormatted)
        throw VbError(err::InvalidCall, QStringLiteral("Invalid procedure call or argument"));
    if (!MainGrid)
        throw VbError(err::ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
}

void ivrasave::Save()
{
    Cancel = false;
    MousePointerGuard hourglass;
    try {
        validateTarget();
        m_tableName = ExportTableName(filename);
        if (RecordLayout) {
            OpenRecLayout(filename);
            if (!m_layout.isOpen()) {
                Cancel = true;
                return;
            }
        }
        if (DataFormat == DataFormatWK1)
            VirtualTextFieldWidth = 240;

        if (DataStyles == DataStyleRecordset) {
            rsGrid = MainGrid->DataSource();
            if (!rsGrid)
                throw VbError(err::ObjectNotSet, QStringLiteral("The grid has no rows to save."));
            m_copy = rsGrid->Clone();
        } else if (!SaveGridCopy()) {
            m_layout.discard();
            return;
        }

        if (DataFormat != DataFormatMDB) {
            if (DataStyles == DataStyleRecordset)
                writeFieldLines(*m_copy);
            if (!WriteOEXFile(m_copy, filename, libraryFormatCode(DataFormat)))
                Cancel = true;
        } else if (DataStyles == DataStyleRecordset) {
            NewADOJetTable(m_copy, filename);
        } else {
            m_copy->Close();
            m_staged->commitTo(filename, false);
        }
        if (Cancel)
            m_layout.discard();
        else
            m_layout.commit();
    } catch (const VbError& error) {
        abort(error);
    }
}

void ivrasave::OpenRecLayout(const QString& path)
{
    try {
        m_layout.open(path);
    } catch (const VbError& error) {
        ShowError(error);
    }
}

void ivrasave::writeFieldLines(const jet::Recordset& recordset)
{
    if (!m_layout.isOpen())
        return;
    for (int i = 0; i < recordset.fieldCount(); ++i) {
        const jet::Field field = recordset.field(i);
        m_layout.writeLine(field.Name().toUpper(), LayoutTypeFilled(FieldType(field.Type())),
                           QString::number(field.DefinedSize()));
    }
}

void ivrasave::abort(const VbError& error)
{
    Cancel = true;
    m_layout.discard();
    ShowError(error);
}

void ivrasave::yield()
{
    DoEvents();
    if (!MainGrid)
        Cancel = true;
}

} // namespace nelbo
