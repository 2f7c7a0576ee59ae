#include "export/stageddatabase.h"

#include "platform/jet/catalog.h"
#include "platform/jet/sqlite.h"
#include "platform/jet/sqlitetojet.h"

namespace nelbo {

StagedDatabase::StagedDatabase() : m_file(QStringLiteral("STEMP.MDB")) {}

StagedDatabase::~StagedDatabase()
{
    if (m_connection)
        m_connection->Close();
}

jet::ConnectionPtr StagedDatabase::create()
{
    jet::CreateDatabase(m_file.path());
    m_connection = jet::Connection::create();
    m_connection->Open(m_file.path(), jet::adModeReadWrite);
    // A scratch database goes with the save: waiting for the disk at each commit gains nothing.
    jet::exec(m_connection->handle(), QStringLiteral("PRAGMA synchronous = OFF"));
    return m_connection;
}

void StagedDatabase::commitTo(const QString& target, bool replaceReadOnly, const WriteProgress& progress)
{
    if (m_connection)
        m_connection->Close();
    // The Jet file is made whole beside the staged one, then takes the target's place in one step.
    const ScratchFile jetFile(QStringLiteral("save.mdb"));
    jet::writeJetCopy(m_file.path(), jetFile.path(), {}, progress);
    jetFile.commitTo(target, replaceReadOnly, progress);
}

} // namespace nelbo
