// The export object's recordset copy: a new database with one table shaped like the source
// recordset and a copy of every record.

#include "export/ivrasave.h"
#include "export/copyguards.h"
#include "export/gridcopyrules.h"
#include "export/stagedjettable.h"

#include "platform/jet/jettable.h"
#include "platform/win/mousepointer.h"
#include "platform/win/vberror.h"

#include <algorithm>
#include <vector>

namespace nelbo {

namespace {

// A text column that is written as wide as Jet allows and given its size once its texts are
// known: a character beyond the first 65,536 takes two places in a Jet file, where the source
// counts it as one character.
bool sizedByItsTexts(const jet::Field& field)
{
    return field.Type() == jet::adVarWChar && field.DefinedSize() <= jet::kMaxTextChars;
}

} // namespace

void ivrasave::NewADOJetTable(const jet::RecordsetPtr& source, const QString& path)
{
    MousePointerGuard hourglass;
    try {
        const QStringList names = fieldNames(*source);
        QList<jet::ColumnDef> columns;
        for (int i = 0; i < source->fieldCount(); ++i) {
            const jet::Field field = source->field(i);
            columns.append(
                JetColumnOf(names.at(i), field.Type(), sizedByItsTexts(field) ? jet::kMaxTextChars : field.DefinedSize()));
        }
        fieldLines(*source, names);
        StagedJetTable staged(path, true, TableObjectName(ExportTableName(path), QStringLiteral("Table1")), columns);
        FillADOTable(source, staged);
        if (!Cancel)
            staged.commit(answering());
    } catch (const VbError& error) {
        abort(error);
    }
}

void ivrasave::FillADOTable(const jet::RecordsetPtr& source, StagedJetTable& target)
{
    std::vector<QVariant> values(size_t(source->fieldCount()));
    std::vector<int> widest(values.size(), 1); // the places of each column's longest text
    FileEndGuard end(*this);
    if (source->RecordCount() > 0)
        source->MoveFirst();
    qint32 counter = 1;
    while (!source->EOF()) {
        for (size_t i = 0; i < values.size(); ++i) {
            values[i] = source->value(int(i));
            if (values[i].typeId() == QMetaType::QString)
                widest[i] = std::max(widest[i], int(static_cast<const QString*>(values[i].constData())->size()));
        }
        target.addRow(values.data());
        source->MoveNext();
        emit FileProgress(counter++);
        if (Cancel) {
            emit FileCancel();
            break;
        }
    }
    for (int i = 0; i < source->fieldCount(); ++i) {
        const jet::Field field = source->field(i);
        if (sizedByItsTexts(field))
            target.setTextSize(i, std::max(int(field.DefinedSize()), widest[size_t(i)]));
    }
}

} // namespace nelbo
