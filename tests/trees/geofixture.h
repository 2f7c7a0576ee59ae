/*
 * Builds the fixture dictionary in two steps. createGeoref makes an empty DD_GEOREF table of
 * fifteen columns. installGeoFixture then splits each row of geoFixtureRows on '|' and inserts it
 * as one literal VALUES list inside a single FixtureTransaction. installGeoref, also used for the
 * sample disc, points TblGEOREF and DbGEOREF at the table and connection before GeoRecs is loaded,
 * so those two globals must be set first. Rows keep the field order of the comment above the
 * table, and empty fields are stored as empty text rather than Null.
 */
#pragma once
// A small geography dictionary with every branch of the geography trees: states with
// counties and places, island areas, regions, combined, metropolitan and micropolitan
// areas with divisions, Puerto Rico's areas, a combined area with no member areas. It is
// opened as DbGEOREF and loaded into GeoRecs. Titles: TITLE3 is the name, TITLE1 adds " (1)".

#include "fixturetransaction.h"
#include "testsupport.h"

#include "platform/jet/catalog.h"
#include "platform/jet/connection.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/georecs.h"

#include <QStringList>

namespace nelbo::test {

// geo_id|geotype|st|county|place|msa|csa|md|name
inline const char* const geoFixtureRows[] = {
    "01000US|01|||||||United States",
    "02000US1|12|||||||Northeast Region",
    "02000US3|12|||||||South Region",
    "04000US01|02|01||||||Alabama",
    "04000US02|02|02||||||Alaska",
    "04000US22|02|22||||||Louisiana",
    "04000US36|02|36||||||New York",
    "04000US60|02|60||||||American Samoa",
    "04000US66|02|66||||||Guam",
    "04000US69|02|69||||||Northern Mariana Islands",
    "04000US72|02|72||||||Puerto Rico",
    "04000US78|02|78||||||Virgin Islands",
    "05000US01001|03|01|001||33860|||Autauga County",
    "05000US01003|03|01|003||19300|||Baldwin County",
    "05000US02020|03|02|020||11260|||Anchorage Municipality",
    "05000US22071|03|22|071||35380|||Orleans Parish",
    "05000US36001|03|36|001||10580|104||Albany County",
    "05000US36057|03|36|057||11220|104||Montgomery County",
    "05000US36059|03|36|059||35620|408|35004|Nassau County",
    "05000US36061|03|36|061||35620|408|35644|New York County",
    "05000US60010|03|60|010|||||Eastern District",
    "05000US66010|03|66|010|||||Guam",
    "05000US69110|03|69|110|||||Saipan Municipality",
    "05000US72005|03|72|005||10380|||Aguadilla Municipio",
    "05000US72053|03|72|053||21940|490||Fajardo Municipio",
    "05000US72127|03|72|127||41980|490||San Juan Municipio",
    "05000US78010|03|78|010|||||St. Croix Island",
    "E6000US0104660|05|01|003|04660||||Bay Minette city",
    "E6000US0162328|05|01|001|62328||||Prattville city",
    "E6500US0100162328|06|01|001|62328||||Prattville city (part)",
    "E6000US0203000|05|02|020|03000||||Anchorage municipality",
    "E6000US2255000|05|22|071|55000||||New Orleans city",
    "E6000US3601000|05|36|001|01000||||Albany city",
    "E6000US6000100|05|60|010|00100||||Sa'ole County",
    "E6000US7276770|05|72|127|76770||||San Juan zona urbana",
    "E6000US7818000|05|78|010|18000||||Christiansted town",
    "33000US104|07|36||||104||Albany-Schenectady-Amsterdam, NY",
    "33000US122|07|13||||122||Atlanta-Sandy Springs-Gainesville, GA-AL",
    "33000US408|07|36||||408||New York-Newark-Bridgeport, NY-NJ-CT-PA",
    "33000US490|07|72||||490||San Juan-Caguas-Fajardo, PR",
    "33000US999|07|36||||999||Lonely Combined Area",
    "32000US10380|08|72|||10380|||Aguadilla-Isabela-San Sebastian, PR",
    "32000US10580|08|36|||10580|104||Albany-Schenectady-Troy, NY",
    "32000US11260|08|02|||11260|||Anchorage, AK",
    "32000US12060|08|13|||12060|122||Atlanta-Sandy Springs-Marietta, GA",
    "32000US33860|08|01|||33860|||Montgomery, AL",
    "32000US35380|08|22|||35380|||New Orleans-Metairie-Kenner, LA",
    "32000US35620|08|36|||35620|408||New York-Northern New Jersey-Long Island, NY-NJ-PA",
    "32000US41980|08|72|||41980|490||San Juan-Caguas-Guaynabo, PR",
    "31000US11220|09|36|||11220|104||Amsterdam, NY",
    "31000US19300|09|01|||19300|||Daphne-Fairhope, AL",
    "31000US21940|09|72|||21940|490||Fajardo, PR",
    "31400US3562035004|10|36|||35620|408|35004|Nassau-Suffolk, NY",
    "31400US3562035644|10|36|||35620|408|35644|New York-White Plains-Wayne, NY-NJ",
    "E2000US7201|13|72||||||Northern Commercial Region",
};

// Creates an empty geography dictionary at `path` and gives a connection to it.
inline jet::ConnectionPtr createGeoref(const QString& path)
{
    // The database file is created first and then opened through the Jet OLE DB provider, with
    // `path` placed directly after "Data Source=".
    jet::CreateDatabase(path);
    auto connection = jet::Connection::create();
    connection->Open("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";");
    QList<jet::ColumnDef> columns;
    // Column order matters: the INSERT in installGeoFixture gives VALUES without a column list. It
    // fills these thirteen text columns and then the two populations, in exactly this order.
    for (const char* name : {"GEO_ID", "geotype", "st", "county", "place", "msa", "csa", "md", "TITLE1", "TITLE2",
                             "TITLE3", "TEXTDEF", "MAPDEF"})
        columns.append({QString::fromLatin1(name), jet::adVarWChar, 120});
    // The two population columns are integers with no width; the fixture fills both with 0.
    columns.append({QStringLiteral("POP2002"), jet::adInteger, 0});
    columns.append({QStringLiteral("POP1997"), jet::adInteger, 0});
    // The table name must match the TblGEOREF that installGeoref sets.
    jet::CreateTable(connection, QStringLiteral("DD_GEOREF"), columns);
    return connection;
}

// Makes `connection` DbGEOREF and loads GeoRecs from it.
inline void installGeoref(const jet::ConnectionPtr& connection)
{
    // Both globals are set before LoadGeoRecs, and GeoRecs is replaced by a default GeoRecCols
    // first, so records left by an earlier install are not mixed with the new ones.
    TblGEOREF = QStringLiteral("DD_GEOREF");
    DbGEOREF = connection;
    GeoRecs = GeoRecCols();
    LoadGeoRecs();
}

// Creates the dictionary in `folder`, opens it as DbGEOREF and loads GeoRecs.
inline void installGeoFixture(const TempFolder& folder)
{
    auto connection = createGeoref(folder.file(QStringLiteral("DD_GEOREF.mdb")));
    // Single quotes are doubled for the SQL literal, so "Sa'ole County" goes in as 'Sa''ole
    // County'.
    auto quote = [](const QString& text) { return "'" + QString(text).replace("'", "''") + "'"; };
    FixtureTransaction transaction(connection);
    for (const char* row : geoFixtureRows) {
        // Empty fields between bars stay as empty strings. For example, "01000US|01|||||||United
        // States" gives f[0]="01000US", f[1]="01", f[2] to f[7] empty, and f[8]="United States",
        // which is nine fields in all.
        const QStringList f = QString::fromUtf8(row).split('|');
        QStringList values;
        // The first eight fields fill GEO_ID through md in table order, each quoted even when
        // empty.
        for (int i = 0; i < 8; ++i)
            values << quote(f.at(i));
        // The name yields three titles, so Alabama becomes TITLE1 'Alabama (1)', TITLE2 'Alabama'
        // and TITLE3 'Alabama'. TEXTDEF and MAPDEF are empty, and both populations are 0, for
        // fifteen values per row.
        values << quote(f.at(8) + " (1)") << quote(f.at(8)) << quote(f.at(8)) << "''" << "''" << "0" << "0";
        connection->Execute("INSERT INTO DD_GEOREF VALUES (" + values.join(", ") + ")");
    }
    // Every row is committed in one step, before installGeoref hands the connection to the loader.
    transaction.commit();
    installGeoref(connection);
}

} // namespace nelbo::test
