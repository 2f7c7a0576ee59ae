// The export object's recordset copy: a new database with one table shaped like the source
// recordset and a copy of every record.

#include "export/ivrasave.h"
#include "export/copyguards.h"
#include "export/gridcopyrules.h"
#include "export/stagedjettable.h"

#include "platform/win/mousepointer.h"
#include "platform/win/vberror.h"

#include <vector>

namespace nelbo {

void ivrasave::NewADOJetTable(const jet::RecordsetPtr& source, const QString& path)
{
    MousePointerGuard hourglass;
    try {
        const QStringList names = fieldNames(*source);
        QList<jet::ColumnDef> columns;
        for (int i = 0; i < source->fieldCount(); ++i) {
            const jet::Field field = source->field(i);
            columns.append(JetColumnOf(names.at(i), field.Type(), field.DefinedSize()));
        }
        fieldLines(*source, names);
        StagedJetTable staged(TableObjectName(ExportTableName(path), QStringLiteral("Table1")), columns);
        FillADOTable(source, staged);
        if (!Cancel)
            staged.commitTo(path, true, answering());
    } catch (const VbError& error) {
        abort(error);
    }
}

void ivrasave::FillADOTable(const jet::RecordsetPtr& source, StagedJetTable& target)
{
    std::vector<QVariant> values(size_t(source->fieldCount()));
    FileEndGuard end(*this);
    if (source->RecordCount() > 0)
        source->MoveFirst();
    qint32 counter = 1;
    while (!source->EOF()) {
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = source->value(int(i));
        target.addRow(values.data());
        source->MoveNext();
        emit FileProgress(counter++);
        if (Cancel) {
            emit FileCancel();
            break;
        }
    }
}

} // namespace nelbo
