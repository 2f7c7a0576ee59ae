/*
 * Builds the disc's list of areas from source text files: the nation, states, regions, counties,
 * places and metropolitan areas. Each area gets a geoId, a type code, titles and 1997 and 2002
 * populations. The constructor's order is needed: counties need state names, places copy metro
 * codes from their county, metropolitan areas sum county populations, and padding up to 40,000
 * areas comes after all real ones. add indexes each area by geoId and stops the tool on a
 * duplicate, while ZIP codes go to a separate list outside that index.
 */
#include "geography.h"

#include "failure.h"
#include "random.h"
#include "sourcetext.h"

#include <QMap>
#include <cmath>

namespace nelbo::mkdisc {

namespace {

// Padding stops once the area list, nation included, reaches this many entries.
constexpr int fullSizeAreas = 40000;

qint64 grown(const QString& geoId, qint64 pop2000)
{
    Random random(QStringLiteral("pop2002 ") + geoId);
    // The factor comes from between(0.99, 1.045), so 100,000 people in 2000 give 99,000 to 104,500
    // in 2002.
    return qint64(std::llround(double(pop2000) * random.between(0.99, 1.045)));
}

qint64 earlier(const QString& geoId, qint64 pop2000)
{
    Random random(QStringLiteral("pop1997 ") + geoId);
    // The 1997 count is 0.93 to 0.99 of the 2000 count: 100,000 gives 93,000 to 99,000.
    return qint64(std::llround(double(pop2000) * random.between(0.93, 0.99)));
}

bool isStateOrDc(const QString& st)
{
    // State codes of 56 or less pass; higher codes are left out of the nation's sums and out of
    // padding.
    return st.toInt() <= 56;
}

} // namespace

Geography::Geography(bool fullSize)
{
    Area nation;
    nation.geoId = QStringLiteral("01000US");
    nation.geotype = QStringLiteral("01");
    nation.st = QStringLiteral("00");
    nation.title1 = nation.title2 = nation.title3 = QStringLiteral("United States");
    // The nation goes in first so that readStates can set its populations through m_areas[0].
    add(nation);
    readStates();
    readRegions();
    readCounties();
    readPlaces();
    readMetropolitanAreas();
    readZipCodes();
    // Padding runs after all real areas, so its geoId checks see them and padded counties stay out
    // of the metro sums.
    if (fullSize)
        padToFullSize();
    // This runs last, so every area, padded ones included, is checked for a map page.
    assignMapsAndNotes();
}

void Geography::add(Area area)
{
    // The index maps each geoId to its position in m_areas; a repeated geoId stops the tool
    // instead of shadowing the first.
    if (m_index.contains(area.geoId))
        fail(QStringLiteral("area %1 appears twice").arg(area.geoId));
    m_index.insert(area.geoId, int(m_areas.size()));
    m_areas.append(std::move(area));
}

const Area* Geography::find(const QString& geoId) const
{
    const auto it = m_index.constFind(geoId);
    return it == m_index.constEnd() ? nullptr : &m_areas.at(*it);
}

QList<const Area*> Geography::ofType(const QString& geotype) const
{
    QList<const Area*> result;
    for (const Area& area : m_areas)
        if (area.geotype == geotype)
            result.append(&area);
    return result;
}

void Geography::readStates()
{
    qint64 nation2002 = 0, nation1997 = 0;
    for (const Record& record : readSource(QStringLiteral("states.txt"), 4)) {
        Area area;
        area.st = record.at(0);
        area.geoId = QStringLiteral("04000US") + area.st;
        area.geotype = QStringLiteral("02");
        area.title1 = area.title2 = area.title3 = record.at(2);
        const qint64 pop2000 = record.at(3).toLongLong();
        area.pop2002 = grown(area.geoId, pop2000);
        area.pop1997 = earlier(area.geoId, pop2000);
        m_stateAbbr.insert(area.st, record.at(1));
        m_stateName.insert(area.st, record.at(2));
        m_stateRegion.insert(area.st, record.at(4));
        // Only codes of 56 or less add to the nation. The record's region is kept in m_stateRegion
        // for readRegions.
        if (isStateOrDc(area.st)) {
            nation2002 += area.pop2002;
            nation1997 += area.pop1997;
        }
        add(area);
    }
    m_areas[0].pop2002 = nation2002;
    m_areas[0].pop1997 = nation1997;
}

void Geography::readRegions()
{
    QMap<QString, std::pair<qint64, qint64>> regionPops;
    for (const Area& area : std::as_const(m_areas)) {
        const QString region = m_stateRegion.value(area.st);
        // Only states that have a region in states.txt count toward a region's population.
        if (area.geotype == QLatin1String("02") && !region.isEmpty()) {
            regionPops[region].first += area.pop2002;
            regionPops[region].second += area.pop1997;
        }
    }
    const Area* puertoRico = find(QStringLiteral("04000US72"));
    for (const Record& record : readSource(QStringLiteral("regions.txt"), 3)) {
        Area area;
        // Records marked "R" are regions whose populations are the sums of their states. Every
        // other record is a part of Puerto Rico with st "72".
        if (record.at(0) == QLatin1String("R")) {
            area.geoId = QStringLiteral("02000US") + record.at(1);
            area.geotype = QStringLiteral("12");
            area.title1 = area.title2 = area.title3 = record.at(2);
            area.pop2002 = regionPops.value(record.at(1)).first;
            area.pop1997 = regionPops.value(record.at(1)).second;
        } else {
            area.geoId = QStringLiteral("E2000US") + record.at(1);
            area.geotype = QStringLiteral("13");
            area.st = QStringLiteral("72");
            area.title1 = record.at(2) + QStringLiteral(", Puerto Rico");
            area.title2 = record.at(2) + QStringLiteral(", PR");
            area.title3 = record.at(2);
            Random random(area.geoId);
            // Each part gets an eighth of Puerto Rico's 2002 population scaled by 0.6 to 1.4. For
            // example, 3,200,000 gives 400,000 × the factor, so 240,000 to 560,000. The state
            // "04000US72" must have been read from states.txt.
            area.pop2002 = qint64(double(puertoRico->pop2002) / 8.0 * random.between(0.6, 1.4));
            area.pop1997 = qint64(double(area.pop2002) * random.between(0.95, 0.99));
        }
        add(area);
    }
}

void Geography::readCounties()
{
    for (const Record& record : readSource(QStringLiteral("counties.txt"), 4)) {
        Area area;
        area.st = record.at(0);
        area.county = record.at(1);
        area.geoId = QStringLiteral("05000US") + area.st + area.county;
        area.geotype = QStringLiteral("03");
        area.msa = record.at(4);
        area.md = record.at(5);
        const QString name = record.at(2);
        area.title1 = name + QStringLiteral(", ") + stateName(area.st);
        // If the state has no abbreviation, title2 uses the state's full name instead.
        area.title2 = name + QStringLiteral(", ") + (stateAbbreviation(area.st).isEmpty() ? stateName(area.st) : stateAbbreviation(area.st));
        area.title3 = name;
        const qint64 pop2000 = record.at(3).toLongLong();
        area.pop2002 = grown(area.geoId, pop2000);
        area.pop1997 = earlier(area.geoId, pop2000);
        add(area);
    }
}

void Geography::readPlaces()
{
    for (const Record& record : readSource(QStringLiteral("places.txt"), 6)) {
        Area area;
        const QString kind = record.at(0);
        area.st = record.at(1);
        area.place = record.at(2);
        area.county = record.at(3);
        const QString name = record.at(4);
        if (kind == QLatin1String("P")) {
            area.geoId = QStringLiteral("E6000US") + area.st + area.place;
            area.geotype = QStringLiteral("05");
        } else if (kind == QLatin1String("C")) {
            area.geoId = QStringLiteral("17000US") + area.st + area.place;
            area.geotype = QStringLiteral("04");
        } else {
            area.geoId = QStringLiteral("E6500US") + area.st + area.county + area.place;
            area.geotype = QStringLiteral("06");
        }
        // Places copy the metro and division codes of the county named in their record, if that
        // county was read.
        if (const Area* county = find(QStringLiteral("05000US") + area.st + area.county)) {
            area.msa = county->msa;
            area.md = county->md;
        }
        area.title1 = name + QStringLiteral(", ") + stateName(area.st);
        area.title2 = name + QStringLiteral(", ") + (stateAbbreviation(area.st).isEmpty() ? stateName(area.st) : stateAbbreviation(area.st));
        area.title3 = name;
        if (area.geotype == QLatin1String("06")) {
            const Area* county = find(QStringLiteral("05000US") + area.st + area.county);
            // For geotype "06", title1 takes the county's own title1, giving "Name, X County,
            // State"; without that county it falls back to the state name.
            area.title1 = name + QStringLiteral(", ") + (county ? county->title1 : stateName(area.st));
        }
        const qint64 pop2000 = record.at(5).toLongLong();
        area.pop2002 = grown(area.geoId, pop2000);
        area.pop1997 = earlier(area.geoId, pop2000);
        add(area);
    }
}

void Geography::readMetropolitanAreas()
{
    struct Cbsa {
        QString code, geotype, csa, st, name;
    };
    QList<Cbsa> cbsas;
    QHash<QString, Cbsa> cbsaByCode;
    for (const Record& record : readSource(QStringLiteral("cbsa.txt"), 5)) {
        Cbsa cbsa{record.at(0), record.at(1), record.at(2), record.at(3), record.at(4)};
        cbsas.append(cbsa);
        cbsaByCode.insert(cbsa.code, cbsa);
    }
    // Counties and places learn their combined area from their core-based area.
    for (Area& area : m_areas)
        if (!area.msa.isEmpty())
            area.csa = cbsaByCode.value(area.msa).csa;

    // Only areas of type "03" that match the predicate are summed, so places are skipped, and so
    // are the synthetic counties added later by padToFullSize.
    auto sumOfCounties = [this](auto&& member) {
        std::pair<qint64, qint64> pop{0, 0};
        for (const Area& area : std::as_const(m_areas))
            if (area.geotype == QLatin1String("03") && member(area)) {
                pop.first += area.pop2002;
                pop.second += area.pop1997;
            }
        return pop;
    };

    for (const Record& record : readSource(QStringLiteral("csa.txt"), 3)) {
        Area area;
        area.csa = record.at(0);
        area.st = record.at(1);
        area.geoId = QStringLiteral("33000US") + area.csa;
        area.geotype = QStringLiteral("07");
        area.title1 = record.at(2) + QStringLiteral(" Combined Statistical Area");
        area.title2 = record.at(2) + QStringLiteral(" CSA");
        area.title3 = record.at(2);
        std::tie(area.pop2002, area.pop1997) = sumOfCounties([&](const Area& county) { return county.csa == area.csa; });
        add(area);
    }
    for (const Cbsa& cbsa : std::as_const(cbsas)) {
        Area area;
        // Type "08" from cbsa.txt gives a metropolitan area with the 32000US prefix; any other
        // type gives a micropolitan area with 31000US.
        const bool metro = cbsa.geotype == QLatin1String("08");
        area.geoId = (metro ? QStringLiteral("32000US") : QStringLiteral("31000US")) + cbsa.code;
        area.geotype = cbsa.geotype;
        area.msa = cbsa.code;
        area.csa = cbsa.csa;
        area.st = cbsa.st;
        area.title1 = cbsa.name + (metro ? QStringLiteral(" Metropolitan Statistical Area") : QStringLiteral(" Micropolitan Statistical Area"));
        area.title2 = cbsa.name + (metro ? QStringLiteral(" Metro Area") : QStringLiteral(" Micro Area"));
        area.title3 = cbsa.name;
        std::tie(area.pop2002, area.pop1997) = sumOfCounties([&](const Area& county) { return county.msa == cbsa.code; });
        add(area);
    }
    for (const Record& record : readSource(QStringLiteral("divisions.txt"), 3)) {
        const Cbsa cbsa = cbsaByCode.value(record.at(0));
        // An unknown code gives a default Cbsa whose empty code stops the tool.
        if (cbsa.code.isEmpty())
            fail(QStringLiteral("divisions.txt: no metropolitan area %1").arg(record.at(0)));
        Area area;
        area.msa = cbsa.code;
        area.md = record.at(1);
        area.csa = cbsa.csa;
        area.st = cbsa.st;
        area.geoId = QStringLiteral("31400US") + area.msa + area.md;
        area.geotype = QStringLiteral("10");
        area.title1 = record.at(2) + QStringLiteral(" Metropolitan Division");
        area.title2 = record.at(2) + QStringLiteral(" Metro Division");
        area.title3 = record.at(2);
        // Counties are matched by division code alone.
        std::tie(area.pop2002, area.pop1997) = sumOfCounties([&](const Area& county) { return county.md == area.md; });
        add(area);
    }
}

void Geography::readZipCodes()
{
    for (const Record& record : readSource(QStringLiteral("zipcodes.txt"), 4)) {
        Area area;
        area.zip = record.at(0);
        area.st = record.at(1);
        area.county = record.at(2);
        area.geoId = QStringLiteral("86000US") + area.zip;
        area.geotype = QStringLiteral("14");
        area.title1 = QStringLiteral("ZIP Code %1, %2").arg(area.zip, record.at(3));
        area.title2 = QStringLiteral("%1 %2").arg(area.zip, record.at(3));
        area.title3 = record.at(3);
        Random random(area.geoId);
        // ZIP populations are drawn between 8,000 and 60,000 rather than read. The areas go only
        // to m_zips, so add's duplicate check and find never see them.
        area.pop2002 = qint64(random.between(8000, 60000));
        // The 1997 figure is 0.92 to 0.99 of the drawn 2002 figure.
        area.pop1997 = qint64(double(area.pop2002) * random.between(0.92, 0.99));
        m_zips.append(area);
    }
}

// Counties and places of the full-size mode: invented names on real state codes, enough that the
// geography dictionary has the size of the real one.
void Geography::padToFullSize()
{
    static const QStringList countyNames = {
        QStringLiteral("Adams"), QStringLiteral("Allen"), QStringLiteral("Benton"), QStringLiteral("Boone"),
        QStringLiteral("Brown"), QStringLiteral("Butler"), QStringLiteral("Carroll"), QStringLiteral("Clark"),
        QStringLiteral("Clay"), QStringLiteral("Clinton"), QStringLiteral("Crawford"), QStringLiteral("Douglas"),
        QStringLiteral("Franklin"), QStringLiteral("Fulton"), QStringLiteral("Grant"), QStringLiteral("Greene"),
        QStringLiteral("Hamilton"), QStringLiteral("Hancock"), QStringLiteral("Harrison"), QStringLiteral("Henry"),
        QStringLiteral("Jackson"), QStringLiteral("Jefferson"), QStringLiteral("Lake"), QStringLiteral("Lawrence"),
        QStringLiteral("Lee"), QStringLiteral("Lincoln"), QStringLiteral("Logan"), QStringLiteral("Madison"),
        QStringLiteral("Marshall"), QStringLiteral("Monroe"), QStringLiteral("Montgomery"), QStringLiteral("Morgan"),
        QStringLiteral("Perry"), QStringLiteral("Pike"), QStringLiteral("Putnam"), QStringLiteral("Shelby"),
        QStringLiteral("Union"), QStringLiteral("Washington"), QStringLiteral("Wayne"), QStringLiteral("Wilson")};
    static const QStringList stems = {
        QStringLiteral("Spring"), QStringLiteral("Oak"), QStringLiteral("Cedar"), QStringLiteral("Maple"),
        QStringLiteral("Pine"), QStringLiteral("River"), QStringLiteral("Lake"), QStringLiteral("Fair"),
        QStringLiteral("Green"), QStringLiteral("Clear"), QStringLiteral("Rock"), QStringLiteral("Elm"),
        QStringLiteral("Ash"), QStringLiteral("Mill"), QStringLiteral("Bridge"), QStringLiteral("Stone"),
        QStringLiteral("Brook"), QStringLiteral("Glen"), QStringLiteral("Hill"), QStringLiteral("Mount")};
    static const QStringList endings = {
        QStringLiteral("field"), QStringLiteral("ville"), QStringLiteral("ton"), QStringLiteral("wood"),
        QStringLiteral("dale"), QStringLiteral("port"), QStringLiteral("burg"), QStringLiteral("view"),
        QStringLiteral("land"), QStringLiteral("ford")};
    static const QStringList kinds = {QStringLiteral("city"), QStringLiteral("town"), QStringLiteral("village"), QStringLiteral("CDP")};

    // Only areas with state codes of 56 or less receive synthetic counties and places.
    QStringList states;
    for (const Area& area : std::as_const(m_areas))
        if (area.geotype == QLatin1String("02") && isStateOrDc(area.st))
            states.append(area.st);

    int countyNumber = 0;
    for (const QString& st : std::as_const(states)) {
        // The area limit is checked for each county, so padding can stop partway through a state's
        // counties.
        for (int i = 0; i < countyNames.size() && m_areas.size() < fullSizeAreas; ++i) {
            Area area;
            area.st = st;
            // County codes are odd numbers from 501: i = 0 gives "501" and i = 39 gives "579". A
            // geoId already taken is skipped.
            area.county = QStringLiteral("%1").arg(501 + 2 * i, 3, 10, QLatin1Char('0'));
            area.geoId = QStringLiteral("05000US") + st + area.county;
            if (m_index.contains(area.geoId))
                continue;
            area.geotype = QStringLiteral("03");
            area.synthetic = true;
            // The name list is rotated by one per state, so the state with index k starts at name
            // k mod 40.
            const QString name = countyNames.at((i + countyNumber) % countyNames.size()) + QStringLiteral(" County");
            area.title1 = name + QStringLiteral(", ") + stateName(st);
            area.title2 = name + QStringLiteral(", ") + stateAbbreviation(st);
            area.title3 = name;
            Random random(area.geoId);
            // Synthetic county populations are drawn between 2,000 and 250,000, seeded by geoId
            // like the rest.
            area.pop2002 = qint64(random.between(2000, 250000));
            area.pop1997 = qint64(double(area.pop2002) * random.between(0.93, 0.99));
            add(area);
        }
        ++countyNumber;
    }
    int placeNumber = 0;
    // Places go round the states in turn and serial counts the rounds. With n states, placeNumber
    // n goes to the first state again with serial 1.
    while (m_areas.size() < fullSizeAreas) {
        const QString st = states.at(placeNumber % states.size());
        const int serial = placeNumber / int(states.size());
        Area area;
        area.st = st;
        // The multiplication and % bind before the subtraction: serial 0 gives "90000", serial 1
        // "89993" and serial 2 "89986".
        area.place = QStringLiteral("%1").arg(90000 - serial * 7 % 89000, 5, 10, QLatin1Char('0'));
        area.county = QStringLiteral("%1").arg(501 + 2 * (serial % countyNames.size()), 3, 10, QLatin1Char('0'));
        area.geoId = QStringLiteral("E6000US") + st + area.place;
        // placeNumber is counted before the duplicate check, so a taken geoId is skipped and the
        // loop still moves on.
        ++placeNumber;
        if (m_index.contains(area.geoId))
            continue;
        area.geotype = QStringLiteral("05");
        area.synthetic = true;
        // The stem changes with every serial, the ending every 20 and the kind every 200. Serial 0
        // is "Springfield city", serial 21 "Oakville city" and serial 200 "Springfield town".
        const QString name = stems.at(serial % stems.size()) + endings.at((serial / stems.size()) % endings.size())
            + QLatin1Char(' ') + kinds.at((serial / 200) % kinds.size());
        area.title1 = name + QStringLiteral(", ") + stateName(st);
        area.title2 = name + QStringLiteral(", ") + stateAbbreviation(st);
        area.title3 = name;
        Random random(area.geoId);
        // Synthetic places are drawn between 300 and 60,000 residents.
        area.pop2002 = qint64(random.between(300, 60000));
        area.pop1997 = qint64(double(area.pop2002) * random.between(0.93, 0.99));
        add(area);
    }
}

// Map and notes pages: the nation, every state and Island Area, the counties of Iowa and two of
// Iowa's metropolitan areas. Alaska's map is stored under an upper-case ".PDF".
void Geography::assignMapsAndNotes()
{
    for (Area& area : m_areas) {
        // State-type areas with codes of 80 or more get no pages.
        const bool state = area.geotype == QLatin1String("02") && area.st.toInt() < 80;
        // Synthetic Iowa counties get no pages, so padding never adds map pages.
        const bool iowaCounty = area.geotype == QLatin1String("03") && area.st == QLatin1String("19") && !area.synthetic;
        // Only these two fixed geoIds get pages among the metropolitan and combined areas.
        const bool iowaMetro = area.geoId == QLatin1String("32000US19780") || area.geoId == QLatin1String("33000US218");
        if (!(area.geotype == QLatin1String("01") || state || iowaCounty || iowaMetro))
            continue;
        const QString extension = area.geoId == QLatin1String("04000US02") ? QStringLiteral(".PDF") : QStringLiteral(".pdf");
        // Paths use backslashes; the map name appends "m" to the geoId and the notes name appends
        // "n", e.g. Maps\04000US19m.pdf.
        area.mapDef = QStringLiteral("Maps\\") + area.geoId + QLatin1Char('m') + extension;
        area.textDef = QStringLiteral("geographies\\") + area.geoId + QStringLiteral("n.htm");
    }
}

} // namespace nelbo::mkdisc
