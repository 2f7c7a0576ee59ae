#pragma once
// The sample disc's geography dictionary, which the build puts next to the program.

#include "geofixture.h"
#include "testsupport.h"

#include "platform/jet/connection.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/georecs.h"

#include <QDirIterator>

namespace nelbo::test {

// The path of DD_GEOREF.mdb on the sample disc; empty when the disc has not been built.
inline QString sampleGeoref()
{
    if (sampleDisc().isEmpty())
        return {};
    QDirIterator it(sampleDisc(), {QStringLiteral("DD_GEOREF.mdb")}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// Opens the sample disc's dictionary as DbGEOREF and loads GeoRecs; false without a disc.
inline bool installSampleGeoref()
{
    const QString path = sampleGeoref();
    if (path.isEmpty())
        return false;
    auto connection = jet::Connection::create();
    connection->Open("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";", jet::adModeRead);
    installGeoref(connection);
    return true;
}

} // namespace nelbo::test
