#include "export/stageddatabase.h"

#include "platform/jet/catalog.h"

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
    m_file.commitTo(target, replaceReadOnly);
}

} // namespace nelbo
