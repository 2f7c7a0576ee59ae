#include "export/stageddatabase.h"

#include "platform/jet/catalog.h"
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
    return m_connection;
}

void StagedDatabase::commitTo(const QString& target, bool replaceReadOnly)
{
    if (m_connection)
        m_connection->Close();
    if (replaceReadOnly)
        allowReplacing(target);
    jet::writeJetCopy(m_file.path(), target);
}

} // namespace nelbo
