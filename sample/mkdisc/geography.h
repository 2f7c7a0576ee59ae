#pragma once
// The geographic areas of the disc, keyed by GEO_ID: the nation, states and Island Areas, offshore
// areas, regions, counties and their equivalents, places, consolidated cities, metropolitan areas
// with their divisions and combined areas, Puerto Rico's commercial regions and ZIP codes.

#include <QHash>
#include <QList>
#include <QString>

namespace nelbo::mkdisc {

struct Area {
    QString geoId;
    QString geotype; // "01" .. "14"
    QString st, county, place, msa, csa, md, zip; // empty when the level has none
    QString title1, title2, title3;
    QString mapDef, textDef; // pointers to the map and notes pages; empty when the area has none
    qint64 pop2002 = 0;
    qint64 pop1997 = 0;
    bool synthetic = false; // added by the full-size mode: in the dictionaries only
};

class Geography {
public:
    // Reads the sources; fullSize adds counties and places up to about 40,000 areas.
    explicit Geography(bool fullSize);

    // Every area of DD_GEOREF (not the ZIP codes), in the order made.
    const QList<Area>& areas() const { return m_areas; }
    // The ZIP-code areas of DD_ZIPREF.
    const QList<Area>& zipAreas() const { return m_zips; }
    const Area* find(const QString& geoId) const;
    const Area& nation() const { return m_areas.first(); }

    // Areas of one geography type, in the order made ("02" gives the states, Island Areas and
    // offshore areas).
    QList<const Area*> ofType(const QString& geotype) const;
    // Postal abbreviation and name of a state code.
    QString stateAbbreviation(const QString& st) const { return m_stateAbbr.value(st); }
    QString stateName(const QString& st) const { return m_stateName.value(st); }
    // The census region (1 to 4) of a state code; empty for areas in none.
    QString stateRegion(const QString& st) const { return m_stateRegion.value(st); }

private:
    void add(Area area);
    void readStates();
    void readCounties();
    void readPlaces();
    void readMetropolitanAreas();
    void readRegions();
    void readZipCodes();
    void padToFullSize();
    void assignMapsAndNotes();

    QList<Area> m_areas;
    QList<Area> m_zips;
    QHash<QString, int> m_index;
    QHash<QString, QString> m_stateAbbr;
    QHash<QString, QString> m_stateName;
    QHash<QString, QString> m_stateRegion;
};

} // namespace nelbo::mkdisc
