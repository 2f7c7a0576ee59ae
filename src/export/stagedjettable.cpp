#include "export/stagedjettable.h"

#include "platform/jet/columntypes.h"
#include "platform/jet/sqlitetojet.h"

namespace nelbo {

StagedJetTable::StagedJetTable(const QString& table, const QList<jet::ColumnDef>& columns)
    : m_file(QStringLiteral("save.mdb")), m_writer(std::make_unique<jet::JetWriter>(m_file.path(), jet::JetWriter::Target::Scratch))
{
    m_table = m_writer->addTable(table, columns);
}

void StagedJetTable::commitTo(const QString& target, bool replaceReadOnly, const WriteProgress& progress)
{
    m_writer->commit();
    m_file.commitTo(target, replaceReadOnly, progress);
}

jet::ColumnDef JetColumnOf(const QString& name, int type, long size)
{
    return jet::jetColumnOf(name, jet::declaredType(type, size));
}

} // namespace nelbo
