#include "export/gridwriters.h"

#include "export/saveas.h"
#include "export/scratchfile.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/errnums.h"
#include "platform/win/mousepointer.h"
#include "platform/win/vberror.h"
#include "refdata/shellhooks.h"

namespace nelbo {

void SaveGrid(TDBGrid& grid, const QString& path, const QString& type, int rowSelector)
{
    MousePointerGuard hourglass;
    try {
        ShowStatus(QStringLiteral("Saving grid to ") + path, true);
        const QString quote = QStringLiteral("\"");
        const QString kind = type.toUpper();
        if (kind == QLatin1String("CSV"))
            grid.ExportToDelimitedFile(path, rowSelector, QStringLiteral(","), quote, quote, false);
        else if (kind == QLatin1String("TXT"))
            grid.ExportToDelimitedFile(path, rowSelector, QStringLiteral(" "), quote, quote, false);
        else if (kind == QLatin1String("XLS"))
            grid.ExportToDelimitedFile(path, rowSelector, QStringLiteral("\t"), QString(), QString(), true);
        else if (kind == QLatin1String("HTM"))
            grid.ExportToFile(path, false, rowSelector);
        else
            throw VbError(err::InvalidCall, QStringLiteral("The grid is not saved as %1 files.").arg(type));
        ShowSaveOutcome(false);
    } catch (const VbError& error) {
        ShowError(error);
    }
}

void SaveGridXML(const jet::RecordsetPtr& recordset, const QString& path)
{
    ShowStatus(QStringLiteral("Saving in XML format"), true);
    // The recordset will not write over a file, so it writes a scratch file that then takes
    // the target's place: the earlier file stays until the new one is complete.
    const ScratchFile scratch(QStringLiteral("save.xml"));
    recordset->Save(scratch.path(), jet::adPersistXML);
    scratch.commitTo(path, false);
    ShowSaveOutcome(false);
}

} // namespace nelbo
