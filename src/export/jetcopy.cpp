// The export object's recordset copy: a new database with one table shaped like the source
// recordset and a copy of every record.

#include "export/ivrasave.h"
#include "export/copyguards.h"
#include "export/gridcopyrules.h"
#include "export/stageddatabase.h"

#include "platform/jet/catalog.h"
#include "platform/win/mousepointer.h"
#include "platform/win/vberror.h"

namespace nelbo {

void ivrasave::NewADOJetTable(const jet::RecordsetPtr& source, const QString& path)
{
    MousePointerGuard hourglass;
    try {
        StagedDatabase staged;
        const jet::ConnectionPtr connection = staged.create();
        const QStringList names = fieldNames(*source);
        QList<jet::ColumnDef> columns;
        for (int i = 0; i < source->fieldCount(); ++i) {
            const jet::Field field = source->field(i);
            columns.append({names.at(i), field.Type(), field.DefinedSize()});
        }
        fieldLines(*source, names);
        const QString table = TableObjectName(ExportTableName(path), QStringLiteral("Table1"));
        jet::CreateTable(connection, table, columns);
        FillADOTable(source, connection, table);
        if (!Cancel)
            staged.commitTo(path, true, answering());
    } catch (const VbError& error) {
        abort(error);
    }
}

void ivrasave::FillADOTable(const jet::RecordsetPtr& source, const jet::ConnectionPtr& connection, const QString& table)
{
    const jet::RecordsetPtr target = jet::Recordset::create();
    target->Open(table, connection, jet::adOpenDynamic, jet::adLockOptimistic, jet::adCmdTable);
    const int fieldCount = source->fieldCount();
    WriteBatch batch(connection);
    FileEndGuard end(*this);
    if (source->RecordCount() > 0)
        source->MoveFirst();
    qint32 counter = 1;
    while (!source->EOF()) {
        target->AddNew();
        for (int i = 0; i < fieldCount; ++i)
            target->setValue(i, source->value(i));
        target->Update();
        source->MoveNext();
        emit FileProgress(counter++);
        if (Cancel) {
            emit FileCancel();
            break;
        }
    }
    batch.commit();
    target->Close();
}

} // namespace nelbo
