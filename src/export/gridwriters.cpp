/*
 * Writes the grid to delimited text or HTML through the grid's own exports, and a recordset to XML
 * through a scratch file. A user's stop, raised as UserInterrupt, becomes SaveEnd::Stopped without
 * a message. SaveGrid shows any other error itself and returns Failed, while SaveGridXML passes
 * other errors on to its caller.
 */
#include "export/gridwriters.h"

#include "export/scratchfile.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/errnums.h"
#include "platform/win/mousepointer.h"
#include "platform/win/vberror.h"
#include "refdata/shellhooks.h"

namespace nelbo {

SaveEnd SaveGrid(TDBGrid& grid, const QString& path, const QString& type, int rowSelector, const WriteProgress& progress)
{
    MousePointerGuard hourglass;
    try {
        ShowStatus(QStringLiteral("Saving grid to ") + path, true);
        const QString quote = QStringLiteral("\"");
        // Upper case, so "csv" and "Csv" pick the same writer.
        const QString kind = type.toUpper();
        if (kind == QLatin1String("CSV"))
            grid.ExportToDelimitedFile(path, rowSelector, QStringLiteral(","), quote, quote, progress);
        else if (kind == QLatin1String("TXT"))
            grid.ExportToDelimitedFile(path, rowSelector, QStringLiteral(" "), quote, quote, progress);
        else if (kind == QLatin1String("XLS"))
            grid.ExportToDelimitedFile(path, rowSelector, QStringLiteral("\t"), QString(), QString(), progress);
        else if (kind == QLatin1String("HTM"))
            grid.ExportToFile(path, false, rowSelector, progress);
        else
            throw VbError(err::InvalidCall, QStringLiteral("The grid is not saved as %1 files.").arg(type));
        return SaveEnd::Finished;
    } catch (const VbError& error) {
        // A stop raised through `progress` is the user's choice, so no error is shown for it.
        if (error.number() == err::UserInterrupt)
            return SaveEnd::Stopped;
        ShowError(error);
        return SaveEnd::Failed;
    }
}

SaveEnd SaveGridXML(const jet::RecordsetPtr& recordset, const QString& path, const WriteProgress& progress)
{
    ShowStatus(QStringLiteral("Saving in XML format"), true);
    // The recordset will not write over a file, so it writes a scratch file that then takes
    // the target's place: the earlier file stays until the new one is complete.
    const ScratchFile scratch(QStringLiteral("save.xml"));
    try {
        // The recordset writes only to the scratch path; `path` is touched only by commitTo, after
        // the XML is complete.
        recordset->Save(scratch.path(), jet::adPersistXML, progress);
        scratch.commitTo(path, false, progress);
    } catch (const VbError& error) {
        // Any error other than a stop leaves this function unreported.
        if (error.number() != err::UserInterrupt)
            throw;
        return SaveEnd::Stopped;
    }
    return SaveEnd::Finished;
}

} // namespace nelbo
