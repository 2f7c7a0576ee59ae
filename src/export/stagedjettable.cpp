#include "export/stagedjettable.h"

#include "platform/jet/columntypes.h"
#include "platform/jet/sqlitetojet.h"
#include "platform/win/errnums.h"
#include "platform/win/runaside.h"

#include <cstring>

namespace nelbo {

StagedJetTable::StagedJetTable(const QString& target, bool replaceReadOnly, const QString& table,
                               const QList<jet::ColumnDef>& columns)
    : m_file(target, replaceReadOnly ? TargetFile::ReplaceReadOnly : TargetFile::KeepReadOnly),
      m_writer(std::make_unique<jet::JetWriter>(m_file))
{
    m_table = m_writer->addTable(table, columns);
}

void StagedJetTable::commit(const WriteProgress& progress)
{
    m_writer->commit();
    // The long wait for the disk comes before the rename, where a stop can still be heard; the
    // commit's own sync then has nothing left to write.
    ProgressTicker ticker(progress, m_file.size());
    bool stopped = false;
    int error = 0;
    RunAside([&] { error = SyncFileToDisk(m_file.scratchPath()); },
             [&] {
                 if (!ticker.step(0))
                     stopped = true;
             });
    if (error != 0)
        throw fileWriteError(m_file.target(), QString::fromLocal8Bit(std::strerror(error)));
    if (stopped || !ticker.finish())
        throw VbError(err::UserInterrupt, QStringLiteral("The save was stopped."));
    m_file.commit();
}

jet::ColumnDef JetColumnOf(const QString& name, int type, long size)
{
    return jet::jetColumnOf(name, jet::declaredType(type, size));
}

} // namespace nelbo
