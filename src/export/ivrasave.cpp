// The export object's save driver: checks the request, starts the record layout, copies the
// grid or takes its recordset, and writes the target.

#include "export/ivrasave.h"

#include "export/copyguards.h"
#include "export/formatlimit.h"
#include "export/gridcopyrules.h"
#include "export/oexexport.h"
#include "export/stagedjettable.h"
#include "platform/exportlib/oex.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/dialogs.h"
#include "platform/win/errnums.h"
#include "platform/win/mousepointer.h"
#include "platform/win/runtime.h"
#include "platform/win/vberror.h"
#include "refdata/shellhooks.h"

#include <QDir>
#include <QLocale>

#include <limits>
#include <utility>

namespace nelbo {

namespace {

// Jet's most columns in a table.
constexpr int AccessColumns = 255;

// The four formats this driver writes itself; validateTarget refuses every other type.
bool isSavedFormat(int dataFormat)
{
    return dataFormat == DataFormatMDB || dataFormat == DataFormatDBF || dataFormat == DataFormatWK1 ||
           dataFormat == DataFormatWB1;
}

} // namespace

ivrasave::ivrasave(QObject* parent) : QObject(parent) {}

ivrasave::~ivrasave()
{
    // Closes the recordset clone that a recordset-style save made.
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
    if (DataStyles != DataStyleGrid && DataStyles != DataStyleRecordset && DataStyles != DataStyleFormatted)
        throw VbError(err::InvalidCall, QStringLiteral("Invalid procedure call or argument"));
    if (!MainGrid)
        throw VbError(err::ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
}

void ivrasave::checkCapacity(qint64 rows, int columns) const
{
    // For MDB the row limit is `rows` itself, so only the 255-column limit can fail: 300 columns
    // raises FormatLimit.
    const OexCapacity capacity = DataFormat == DataFormatMDB
                                     ? OexCapacity{QStringLiteral("An Access table"), rows, AccessColumns, 0}
                                     : oexCapacity(libraryFormat());
    // Counts read with comma thousands separators whatever the system locale.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    if (rows > capacity.records)
        throw VbError(err::FormatLimit,
                      QStringLiteral("%1 holds at most %2 rows of data; this table has %3. Narrow it with the "
                                     "filters first, or save it as MDB, DBF, TXT, CSV, XLS, HTM or XML.")
                          .arg(capacity.holder, english.toString(capacity.records), english.toString(rows)));
    if (columns > capacity.variables)
        throw VbError(err::FormatLimit,
                      QStringLiteral("%1 holds at most %2 columns; this save has %3. Show fewer columns "
                                     "(Format, Columns), or save it as TXT, CSV, XLS, HTM or XML.")
                          .arg(capacity.holder, english.toString(capacity.variables), english.toString(columns)));
}

void ivrasave::Save()
{
    // Reset on each call, so a stop or failure from an earlier save does not carry over.
    Cancel = false;
    Failed = false;
    MousePointerGuard hourglass;
    try {
        validateTarget();
        // Named after the file; "Table1" when no valid character remains.
        m_tableName = TableObjectName(ExportTableName(filename), QStringLiteral("Table1"));
        m_layoutLines.clear();
        if (DataFormat == DataFormatWK1)
            VirtualTextFieldWidth = 240;
        if (DataStyles == DataStyleRecordset) {
            rsGrid = MainGrid->DataSource();
            if (!rsGrid)
                throw VbError(err::ObjectNotSet, QStringLiteral("The grid has no rows to save."));
            // Checked before the record layout is opened, so a table that is too large leaves no
            // layout file behind.
            checkCapacity(rsGrid->RecordCount(), rsGrid->fieldCount());
        }
        // OpenRecLayout keeps its error instead of throwing; writeLayout reports it once the
        // target is saved.
        if (RecordLayout)
            OpenRecLayout(filename);

        if (DataStyles == DataStyleRecordset) {
            m_copy = rsGrid->Clone();
            if (DataFormat == DataFormatMDB) {
                NewADOJetTable(m_copy, filename);
            } else {
                fieldLines(*m_copy, fieldNames(*m_copy));
                // False when the library failed or the user stopped.
                if (!writeLibraryFile())
                    markUnwritten();
            }
        } else if (!SaveGridCopy()) {
            // A failed or stopped grid copy discards the layout and writes nothing more.
            markUnwritten();
            m_layout.discard();
            return;
        } else if (DataFormat == DataFormatMDB) {
            // The Jet table is committed with a progress callback that lets the user stop, which
            // sets Cancel.
            m_jetTable->commit(answering());
        }
        // A stop during the commit or the library write drops the layout rather than writing it.
        if (Cancel)
            m_layout.discard();
        else
            writeLayout();
    } catch (const VbError& error) {
        abort(error);
    }
}

std::int32_t ivrasave::libraryFormat() const
{
    // validateTarget has limited DataFormat to the four saved formats, so any format other than
    // DBF and WK1 maps to WB1.
    switch (DataFormat) {
    case DataFormatDBF:
        return OEX_FORMAT_DBF;
    case DataFormatWK1:
        return OEX_FORMAT_WK1;
    default:
        return OEX_FORMAT_WB1;
    }
}

WriteProgress ivrasave::libraryProgress()
{
    return [this](qint64 done, qint64) {
        // Clamped so that the signal's 32-bit count stops at its maximum instead of wrapping.
        emit FileProgress(qint32(std::min<qint64>(done, std::numeric_limits<qint32>::max())));
        yield();
        // False stops the library write; Cancel may have been set during yield().
        return !Cancel;
    };
}

WriteProgress ivrasave::answering()
{
    return [this](qint64, qint64) {
        yield();
        return !Cancel;
    };
}

bool ivrasave::writeLibraryFile()
{
    FileEndGuard end(*this);
    const bool written = WriteOEXFile(m_copy, filename, libraryFormat(), libraryProgress());
    // Emitted once, after the write has returned.
    if (Cancel)
        emit FileCancel();
    // A stop counts as unwritten, so the caller runs markUnwritten.
    return written && !Cancel;
}

void ivrasave::OpenRecLayout(const QString& path)
{
    // Clears the last save's failure, so only this one's is reported.
    m_layoutFailure.reset();
    try {
        m_layout.open(path);
    } catch (const VbError& error) {
        // A layout that cannot be opened does not stop the save.
        m_layoutFailure = error;
    }
}

void ivrasave::fieldLines(const jet::Recordset& recordset, const QStringList& names)
{
    for (int i = 0; i < recordset.fieldCount(); ++i) {
        const jet::Field field = recordset.field(i);
        m_layoutLines.push_back({names.at(i), LayoutTypeFilled(FieldType(field.Type())),
                                 QString::number(field.DefinedSize())});
    }
}

QStringList ivrasave::fieldNames(const jet::Recordset& recordset)
{
    QStringList names;
    for (int i = 0; i < recordset.fieldCount(); ++i)
        names << TableObjectName(recordset.field(i).Name().toUpper(), QStringLiteral("FIELD%1").arg(i + 1));
    // Two "ID" fields become "ID" and "ID 2".
    return DistinctNames(names);
}

void ivrasave::writeLayout()
{
    // Taken and cleared, so a later save does not report it again.
    std::optional<VbError> failure = std::exchange(m_layoutFailure, std::nullopt);
    if (m_layout.isOpen()) {
        try {
            for (const LayoutLine& line : m_layoutLines)
                m_layout.writeLine(line.name, line.type, line.size);
            m_layout.commit();
        } catch (const VbError& error) {
            // A layout that fails partway is discarded, not left half-written.
            m_layout.discard();
            failure = error;
        }
    }
    if (failure) {
        // A notice: the file asked for is saved.
        MousePointerGuard::restoreAll();
        MsgBox(QStringLiteral("%1 was saved, but its record layout could not be written.\n\n%2")
                   .arg(QDir::toNativeSeparators(filename), failure->description()),
               vbOKOnly | vbInformation);
    }
}

void ivrasave::abort(const VbError& error)
{
    // Cancel marks the save as not completed; Failed is set only for real errors.
    Cancel = true;
    m_layout.discard();
    // The user's stop is no error.
    if (error.number() == err::UserInterrupt)
        return;
    Failed = true;
    if (IsFormatLimit(error))
        ShowFormatLimit(error.description());
    else
        ShowError(error);
}

void ivrasave::markUnwritten()
{
    // A user's stop (Cancel already true) is not a failure; an earlier Failed stays set.
    Failed = Failed || !Cancel;
    Cancel = true;
}

void ivrasave::yield()
{
    DoEvents();
    // DoEvents runs handlers that may clear MainGrid; the save then stops.
    if (!MainGrid)
        Cancel = true;
}

} // namespace nelbo
