/*
 * Writes one catalogue entry's data file as an .mdb table. writeDataFile builds a RowMaker, which
 * first picks row keys by the entry's edition and layout: second-edition, product, material or
 * industry rows. figures() then derives each row's data items from measures scaled by the key's
 * share, using a random generator seeded per row. addUp recomputes totals over all rows with the
 * rules from totalRules(), and values() turns each row into column values in layout order. Flags
 * are chosen only at that last step, so they match the totalled figures. The steps must run in
 * this order, because totals need every row's figures and flags need the totals.
 */
#include "datafiles.h"

#include "discdb.h"
#include "failure.h"
#include "flags.h"
#include "random.h"
#include "totals.h"

#include <QDir>
#include <QMap>
#include <QSet>
#include <cmath>

namespace nelbo::mkdisc {

namespace {

// One row of a data file before its figures: the area, the industry and the codes of the
// file's other dimensions, with the share of the area's industry figures the row stands for.
struct RowKey {
    RowKey(const Area* rowArea, QString rowNaics, const Product* rowProduct = nullptr)
        : area(rowArea), naics(std::move(rowNaics)), product(rowProduct)
    {
    }

    // The area is never null for a key that is used. Second-edition rows point at the nation.
    const Area* area = nullptr;
    QString naics;
    const Product* product = nullptr;
    QString material;
    QMap<QString, QString> codes; // dimension field (upper case) to its code
    // figures() multiplies all four measures by this factor. Each dimension split multiplies it by
    // the code's share.
    double scale = 1.0;
};

// A row's key and figures before its flags, with the generator that makes the rest of the row.
struct MadeRow {
    RowKey key;
    FigureRow figures;
    // values() copies this generator, so its draws continue from where figures() left it, which
    // keeps a row's output reproducible.
    Random random;
};

// An empty code is written as SQL null rather than an empty string.
QVariant codeOrNull(const QString& code)
{
    return code.isEmpty() ? QVariant() : QVariant(code);
}

// llround rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
qint64 whole(double value)
{
    return qint64(std::llround(value));
}

// For example, rounded(7.25, 1) scales to 72.5, rounds to 73, and returns 7.3.
double rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Columns are matched by name, ignoring case, as with every other layout lookup in this file.
bool inLayout(const QList<LayoutColumn>& layout, const QString& name)
{
    for (const LayoutColumn& column : layout)
        if (column.column.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// WZ files always map to state 72. IA files take the eighth character of the short name, so an
// unknown letter gives an empty state. Any other file gets an empty state, which means no island
// restriction.
QString islandState(const CatalogueEntry& entry)
{
    static const QMap<QChar, QString> states = {{QLatin1Char('A'), QStringLiteral("60")}, {QLatin1Char('G'), QStringLiteral("66")},
                                                {QLatin1Char('N'), QStringLiteral("69")}, {QLatin1Char('P'), QStringLiteral("72")},
                                                {QLatin1Char('V'), QStringLiteral("78")}};
    if (entry.program == QLatin1String("WZ"))
        return QStringLiteral("72");
    if (entry.program != QLatin1String("IA") || entry.cshrtname.size() < 8)
        return {};
    return states.value(entry.cshrtname.at(7));
}

class RowMaker {
public:
    // The layout is resolved once here and reused for every row. The entry and the sources are
    // held by reference and must outlive the maker.
    RowMaker(const DiscSources& sources, const CatalogueEntry& entry)
        : m_sources(sources), m_entry(entry), m_layout(sources.catalogue.layout(entry)), m_island(islandState(entry))
    {
    }

    QList<RowKey> keys() const;
    MadeRow figures(const RowKey& key, qint64 serial) const;
    TotalRules totalRules() const;
    QHash<QString, QSet<QString>> areaParts() const;
    QVariantList values(const MadeRow& made, qint64 serial, FlagChooser& flags) const;
    const QList<LayoutColumn>& layout() const { return m_layout; }

private:
    QList<const Area*> areas() const;
    bool areaInScope(const Area& area) const;
    int maxLevel(const Area& area) const;
    QStringList industries(int maxLevel) const;
    QList<RowKey> industryRows() const;
    QList<RowKey> productRows() const;
    QList<RowKey> materialRows() const;
    QList<RowKey> secondEditionRows() const;
    QList<std::pair<QString, double>> dimensionCodes(const QString& field, const QString& naics, const Area& area) const;
    bool hasLevel(int level) const { return m_entry.has(QStringLiteral("n%1").arg(level)); }
    double dataValue(const QString& name, const RowKey& key, const Measures& m, Random& random) const;

    const DiscSources& m_sources;
    const CatalogueEntry& m_entry;
    QList<LayoutColumn> m_layout;
    QString m_island; // the state of an island-area or commercial-region file
};

bool RowMaker::areaInScope(const Area& area) const
{
    // Synthetic areas never get rows.
    if (area.synthetic)
        return false;
    // Island files keep only areas of their own state.
    if (!m_island.isEmpty())
        return area.st == m_island;
    // Puerto Rico and the other Island Areas have files of their own.
    return area.st.isEmpty() || area.st.toInt() <= 56 || area.st.toInt() >= 80;
}

// Areas come out in the order of the flag checks: nation, states, offshore areas, regions,
// counties, places and so on, with ZIP areas last. Row order follows this order.
QList<const Area*> RowMaker::areas() const
{
    const Geography& geo = m_sources.geography;
    QList<const Area*> result;
    auto addType = [&](const QString& geotype) {
        for (const Area* area : geo.ofType(geotype))
            if (areaInScope(*area))
                result.append(area);
    };
    const bool zipFile = m_entry.has(QStringLiteral("zip"));
    QSet<QString> zipStates;
    for (const Area& zip : geo.zipAreas())
        zipStates.insert(zip.st);

    if (m_entry.has(QStringLiteral("us")))
        result.append(&geo.nation());
    if (m_entry.has(QStringLiteral("st"))) {
        for (const Area* area : geo.ofType(QStringLiteral("02"))) {
            const int st = area->st.toInt();
            // States are chosen here without areaInScope. An island file keeps its own state, a
            // ZIP file keeps states that have ZIP areas, and other files keep codes 56 and below.
            const bool wanted = !m_island.isEmpty() ? area->st == m_island : (zipFile ? zipStates.contains(area->st) : st <= 56);
            if (wanted)
                result.append(area);
        }
    }
    // Offshore areas (state 80 and above) come only through this flag, not through "st".
    if (m_entry.has(QStringLiteral("off")))
        for (const Area* area : geo.ofType(QStringLiteral("02")))
            if (area->st.toInt() >= 80)
                result.append(area);
    if (m_entry.has(QStringLiteral("cenregion")))
        addType(QStringLiteral("12"));
    if (m_entry.has(QStringLiteral("comregion")))
        addType(QStringLiteral("13"));
    if (m_entry.has(QStringLiteral("cnty")))
        addType(QStringLiteral("03"));
    if (m_entry.has(QStringLiteral("place"))) {
        addType(QStringLiteral("05"));
        addType(QStringLiteral("06"));
    }
    if (m_entry.has(QStringLiteral("cons")))
        addType(QStringLiteral("04"));
    if (m_entry.has(QStringLiteral("csa")))
        addType(QStringLiteral("07"));
    if (m_entry.has(QStringLiteral("mesa")))
        addType(QStringLiteral("08"));
    if (m_entry.has(QStringLiteral("misa")))
        addType(QStringLiteral("09"));
    if (m_entry.has(QStringLiteral("md")))
        addType(QStringLiteral("10"));
    // ZIP areas are appended without the scope check.
    if (zipFile)
        for (const Area& zip : geo.zipAreas())
            result.append(&zip);
    return result;
}

// Detail thins out below the nation: states and regions to four digits (three in all-sector
// files), smaller areas to three (two).
int RowMaker::maxLevel(const Area& area) const
{
    // For example, a county in an all-sector file gets level 2, and a state in a single-sector
    // file gets level 4.
    const bool allSectors = m_entry.sector == QLatin1String("00");
    if (area.geotype == QLatin1String("01"))
        return 6;
    if (area.geotype == QLatin1String("02") || area.geotype == QLatin1String("12") || area.geotype == QLatin1String("13"))
        return allSectors ? 3 : 4;
    return allSectors ? 2 : 3;
}

QStringList RowMaker::industries(int maxLevel) const
{
    // Sector 00 files leave out these sectors. Other files keep only their own sector.
    static const QSet<QString> outOfScope = {QStringLiteral("11"), QStringLiteral("92"), QStringLiteral("95"), QStringLiteral("99")};
    QStringList codes;
    for (const NaicsCode& code : m_sources.naics2002.codes()) {
        // A code is also skipped when the entry lacks the matching nN flag, even when the level is
        // within reach.
        if (code.synthetic || code.level > maxLevel || !hasLevel(code.level))
            continue;
        const QString sector = naicsSector(code.code);
        if (m_entry.sector == QLatin1String("00") ? outOfScope.contains(sector) : sector != m_entry.sector)
            continue;
        codes.append(code.code);
    }
    return codes;
}

// Returns each code for a dimension with the share of the row's figures that it carries. Shares
// within one field need not sum to 1, because total codes such as "00" or "001" carry 1.0 beside
// their parts.
QList<std::pair<QString, double>> RowMaker::dimensionCodes(const QString& field, const QString& naics, const Area& area) const
{
    const QString sector = naicsSector(naics);
    if (field == QLatin1String("OPTAX")) {
        // Only TL files other than TL0200SL1 split by tax status, and never for the all-industry
        // code "00".
        if (m_entry.program != QLatin1String("TL") || naics == QLatin1String("00") || m_entry.cshrtname == QLatin1String("TL0200SL1"))
            return {{QStringLiteral("00"), 1.0}};
        if (sector == QLatin1String("55"))
            return {{QStringLiteral("99"), 1.0}};
        if (sector == QLatin1String("54") || sector == QLatin1String("62") || sector == QLatin1String("71") || sector == QLatin1String("81"))
            return {{QStringLiteral("A"), 0.72}, {QStringLiteral("B"), 0.28}};
        return {{QStringLiteral("00"), 1.0}};
    }
    if (field == QLatin1String("RACE_GROUP")) {
        static const QMap<QString, double> shares = {{QStringLiteral("00"), 1.0},  {QStringLiteral("10"), 0.18}, {QStringLiteral("20"), 0.78},
                                                     {QStringLiteral("30"), 0.28}, {QStringLiteral("40"), 0.52}, {QStringLiteral("50"), 0.15},
                                                     {QStringLiteral("60"), 0.05}};
        QList<std::pair<QString, double>> codes;
        for (const ValidValue* value : m_sources.firstFields.valuesOf(field))
            codes.append({value->fldvalue, shares.value(value->fldvalue, 0.1)});
        return codes;
    }
    if (field == QLatin1String("EMPSZFI")) {
        static const QMap<QString, double> shares = {{QStringLiteral("001"), 1.0},  {QStringLiteral("611"), 0.06}, {QStringLiteral("620"), 0.52},
                                                     {QStringLiteral("630"), 0.19}, {QStringLiteral("640"), 0.11}, {QStringLiteral("650"), 0.09},
                                                     {QStringLiteral("660"), 0.02}, {QStringLiteral("670"), 0.01}};
        QList<std::pair<QString, double>> codes;
        for (const ValidValue* value : m_sources.firstFields.valuesOf(field))
            codes.append({value->fldvalue, shares.value(value->fldvalue, 0.05)});
        return codes;
    }
    if (field == QLatin1String("CONKB")) {
        // The kinds of construction business each construction industry does.
        static const QList<std::pair<QString, QStringList>> kinds = {
            {QStringLiteral("2361"), {QStringLiteral("01"), QStringLiteral("02")}},
            {QStringLiteral("2362"), {QStringLiteral("03"), QStringLiteral("04")}},
            {QStringLiteral("2371"), {QStringLiteral("06")}},
            {QStringLiteral("2373"), {QStringLiteral("05")}},
            {QStringLiteral("2381"), {QStringLiteral("03"), QStringLiteral("04")}},
            {QStringLiteral("2382"), {QStringLiteral("07"), QStringLiteral("08")}},
            {QStringLiteral("236"), {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04")}},
            {QStringLiteral("237"), {QStringLiteral("05"), QStringLiteral("06")}},
            {QStringLiteral("238"), {QStringLiteral("07"), QStringLiteral("08")}},
        };
        QStringList chosen;
        // Prefixes are tried in list order, and four-digit entries come before three-digit ones. A
        // code starting 2361 therefore takes "2361" and not "236".
        for (const auto& [prefix, list] : kinds)
            if (naics.startsWith(prefix)) {
                chosen = list;
                break;
            }
        // Industries matching no prefix use every valid code of the field.
        if (chosen.isEmpty())
            for (const ValidValue* value : m_sources.firstFields.valuesOf(field))
                chosen.append(value->fldvalue);
        QList<std::pair<QString, double>> codes;
        for (const QString& code : std::as_const(chosen))
            codes.append({code, 1.0 / double(chosen.size())});
        return codes;
    }
    if (field == QLatin1String("CONTYPE")) {
        QList<std::pair<QString, double>> codes = {{QStringLiteral("1"), 0.55}, {QStringLiteral("2"), 0.3}, {QStringLiteral("3"), 0.15}};
        // This extra code appears only for the nation's all-construction row.
        if (area.geotype == QLatin1String("01") && naics == QLatin1String("23"))
            codes.append({QStringLiteral("9"), 0.01}); // a code whose title is blank
        return codes;
    }
    // Any other field gives a single empty code at full share.
    return {{QString(), 1.0}};
}

QList<RowKey> RowMaker::industryRows() const
{
    // Only dimensions in the file's layout are expanded. The order of this list decides the order
    // of the split rows.
    static const QStringList dimensions = {QStringLiteral("OPTAX"), QStringLiteral("RACE_GROUP"), QStringLiteral("EMPSZFI"),
                                           QStringLiteral("CONKB"), QStringLiteral("CONTYPE")};
    QList<RowKey> keys;
    for (const Area* area : areas()) {
        for (const QString& naics : industries(maxLevel(*area))) {
            // Small areas have no establishments in many detailed industries: no row, as published.
            const Measures m = m_sources.figures.measures(*area, naics, m_entry.cshrtname);
            // The nation, two-digit sectors and hyphenated codes keep their rows even with no
            // establishments.
            const bool alwaysShown = area->geotype == QLatin1String("01") || naics.size() == 2 || naics.contains(QLatin1Char('-'));
            if (!alwaysShown && m.establishments < 0.5)
                continue;
            // Each dimension replaces every partial key with one key per code, which forms a cross
            // product. For example, OPTAX A/B and CONTYPE 1/2/3 give 6 keys, the first scaled 0.72
            // × 0.55.
            QList<RowKey> partial{RowKey(area, naics)};
            for (const QString& dimension : dimensions) {
                if (!inLayout(m_layout, dimension))
                    continue;
                QList<RowKey> expanded;
                for (const RowKey& key : std::as_const(partial)) {
                    for (const auto& [code, share] : dimensionCodes(dimension, naics, *area)) {
                        RowKey next = key;
                        next.codes.insert(dimension, code);
                        next.scale *= share;
                        expanded.append(next);
                    }
                }
                partial = expanded;
            }
            keys += partial;
        }
    }
    return keys;
}

QList<RowKey> RowMaker::productRows() const
{
    // Product levels come from the entry's flags p5, p6, p7, p8 and p10.
    QSet<QString> plevels;
    for (const QString& level : {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("10")})
        if (m_entry.has(QStringLiteral("p") + level))
            plevels.insert(level);
    const bool allSectors = m_entry.sector == QLatin1String("00");
    const bool vehicles = m_entry.program == QLatin1String("PV");
    QList<const Product*> candidates;
    const Product* total = nullptr;
    for (const Product& product : m_sources.products) {
        // Product lines without an industry are sector totals. The last one in the entry's sector
        // becomes the file's total row, and vehicle files have none.
        if (product.naics.isEmpty()) {
            if (!vehicles && product.sectors.contains(m_entry.sector))
                total = &product; // the file's industry-total product line
            continue;
        }
        const bool inSector = vehicles ? product.vehicles : (allSectors || product.sectors.contains(m_entry.sector));
        if (inSector && plevels.contains(product.plevel))
            candidates.append(&product);
    }
    QList<RowKey> keys;
    for (const Area* area : areas()) {
        const bool nation = area->geotype == QLatin1String("01");
        QStringList industriesDone;
        for (const Product* product : std::as_const(candidates)) {
            const int plevel = product->plevel.toInt();
            // Below the nation, lines deeper than level 7 (all-sector files) or level 6 are left
            // out.
            if (!nation && plevel > (allSectors ? 7 : 6))
                continue;
            QStringList naicsCodes{product->naics};
            const bool goods = product->sectors.contains(QLatin1String("21")) || product->sectors.contains(QLatin1String("31"));
            if (allSectors && nation && !goods) {
                // The nation also shows each line of trade and services under every industry above its
                // own; goods stay with the industry that makes them.
                for (QString parent = naicsParent(product->naics); !parent.isEmpty(); parent = naicsParent(parent))
                    if (hasLevel(m_sources.naics2002.at(parent).level))
                        naicsCodes.append(parent);
            }
            for (const QString& naics : std::as_const(naicsCodes)) {
                // The total line is added once per industry per area, at full scale, before that
                // industry's first product.
                if (total && !industriesDone.contains(naics)) {
                    industriesDone.append(naics);
                    RowKey totalKey(area, naics, total);
                    totalKey.scale = 1.0;
                    keys.append(totalKey);
                }
                RowKey key(area, naics, product);
                // The generator is seeded by the product code alone, so a product has the same
                // share in every area and industry. Deeper lines get less: level 8 divides a share
                // between 0.2 and 0.6 by 3.
                key.scale = Random(QStringLiteral("product share ") + product->code).between(0.2, 0.6) / double(std::max(1, plevel - 5));
                keys.append(key);
            }
        }
    }
    return keys;
}

QList<RowKey> RowMaker::materialRows() const
{
    static const QStringList everyIndustry = {QStringLiteral("970099"), QStringLiteral("971000"), QStringLiteral("980001"),
                                              QStringLiteral("980003"), QStringLiteral("980004")};
    QList<RowKey> keys;
    for (const Area* area : areas()) {
        for (const QString& naics : industries(maxLevel(*area))) {
            for (const CodeTitle& material : m_sources.materials) {
                // A material belongs to an industry that shares its first three digits. The listed
                // codes go with every industry.
                if (!material.code.startsWith(naics.left(3)) && !everyIndustry.contains(material.code))
                    continue;
                RowKey key(area, naics);
                key.material = material.code;
                // The seed is the industry and material, so the share repeats across areas.
                key.scale = Random(QStringLiteral("material share ") + naics + material.code).between(0.02, 0.3);
                keys.append(key);
            }
        }
    }
    return keys;
}

// Second-edition tables: one row per code of the file's two dimensions (rtype, xtab1).
QList<RowKey> RowMaker::secondEditionRows() const
{
    // AREA codes are filtered by the entry's flags: "0" (the nation) needs "us", and every other
    // code needs "st". Other fields keep all their values.
    auto codesOf = [this](const QString& field) {
        QStringList codes;
        for (const ValidValue* value : m_sources.secondFields.valuesOf(field)) {
            if (field == QLatin1String("AREA")) {
                const bool nation = value->fldvalue == QLatin1String("0");
                if (nation ? !m_entry.has(QStringLiteral("us")) : !m_entry.has(QStringLiteral("st")))
                    continue;
            }
            codes.append(value->fldvalue);
        }
        return codes;
    };
    QList<RowKey> keys;
    // Rows are the cross product of the rtype and xtab1 codes, all on the nation with an empty
    // industry.
    for (const QString& first : codesOf(m_entry.rtype)) {
        for (const QString& second : codesOf(m_entry.xtab1)) {
            RowKey key(&m_sources.geography.nation(), QString());
            key.codes.insert(m_entry.rtype, first);
            key.codes.insert(m_entry.xtab1, second);
            keys.append(key);
        }
    }
    return keys;
}

QList<RowKey> RowMaker::keys() const
{
    // The checks run in this order: the "empty" flag first, then the edition, then the PSCODE and
    // MATFUEL columns. The first one that applies decides the kind of rows.
    if (m_entry.has(QStringLiteral("empty")))
        return {};
    if (m_entry.secondEdition())
        return secondEditionRows();
    if (inLayout(m_layout, QStringLiteral("PSCODE")))
        return productRows();
    if (inLayout(m_layout, QStringLiteral("MATFUEL")))
        return materialRows();
    return industryRows();
}

TotalRules RowMaker::totalRules() const
{
    TotalRules rules;
    // These items are handed to addUp as additive. The decimals entries give the places that four
    // of them keep.
    rules.additive = {QStringLiteral("ESTAB"),    QStringLiteral("EMP"),      QStringLiteral("PAYANT"),   QStringLiteral("PAYQTR1"),
                      QStringLiteral("RCPTOT"),   QStringLiteral("FIRMS"),    QStringLiteral("FIRMSE"),   QStringLiteral("RCPTOTE"),
                      QStringLiteral("COMPLRG"),  QStringLiteral("PRODVAL"),  QStringLiteral("PRODQSHP"), QStringLiteral("COSTMAT"),
                      QStringLiteral("QTYMAT"),   QStringLiteral("VALCON"),   QStringLiteral("ESTAB97"),  QStringLiteral("RCPTOT97"),
                      QStringLiteral("VEHICLES"), QStringLiteral("VMT"),      QStringLiteral("VALUE"),    QStringLiteral("TONS"),
                      QStringLiteral("TONMILES")};
    rules.decimals = {{QStringLiteral("VMT"), 2}, {QStringLiteral("VALUE"), 1}, {QStringLiteral("TONS"), 1}, {QStringLiteral("TONMILES"), 1}};
    const NaicsVintage& naics = m_sources.naics2002;
    // "00" and codes unknown to NAICS 2002 have no parent. A sector's parent is "00", which makes
    // the all-industry row the top.
    rules.naicsParent = [&naics](const QString& code) {
        if (code == QLatin1String("00") || !naics.contains(code))
            return QString();
        const QString parent = naicsParent(code);
        return parent.isEmpty() ? QStringLiteral("00") : parent;
    };
    rules.naicsDepth = [&naics](const QString& code) {
        return code == QLatin1String("00") || !naics.contains(code) ? 0 : naics.at(code).level;
    };
    QHash<QString, const Product*> products;
    QString totalLine;
    // If several lines qualify, the last total line in the sector wins, the same as in
    // productRows.
    for (const Product& product : m_sources.products) {
        products.insert(product.code, &product);
        if (product.naics.isEmpty() && product.sectors.contains(m_entry.sector))
            totalLine = product.code;
    }
    // The hash is captured by value, so the rule stays usable after this method returns. A line
    // without a parent rolls up into the sector total.
    rules.productParent = [products, totalLine](const QString& code) {
        const Product* product = products.value(code);
        if (!product || code == totalLine)
            return QString();
        return product->parent.isEmpty() ? totalLine : product->parent;
    };
    rules.productDepth = [products, totalLine](const QString& code) {
        const Product* product = products.value(code);
        return !product || code == totalLine ? 0 : product->plevel.toInt();
    };
    rules.totalCodes = {{QStringLiteral("EMPSZFI"), QStringLiteral("001")}, {QStringLiteral("MODE"), QStringLiteral("1")}};
    rules.wholeTaxCode = QStringLiteral("00");
    rules.areaParts = areaParts();
    return rules;
}

// The file's areas that are made up of others it holds in full: the nation of the states (and
// offshore areas), a census region of its states, Puerto Rico of its commercial regions.
QHash<QString, QSet<QString>> RowMaker::areaParts() const
{
    QHash<QString, QSet<QString>> parts;
    // Second-edition, ZIP and stateless files get no parts.
    if (m_entry.secondEdition() || m_entry.has(QStringLiteral("zip")) || !m_entry.has(QStringLiteral("st")))
        return parts;
    const Geography& geo = m_sources.geography;
    // Only areas held in the file are listed, so each whole is paired only with parts present in
    // the same file.
    for (const Area* area : areas()) {
        if (area->geotype == QLatin1String("02")) {
            if (m_entry.has(QStringLiteral("us")))
                parts[geo.nation().geoId].insert(area->geoId);
            if (m_entry.has(QStringLiteral("cenregion")) && !geo.stateRegion(area->st).isEmpty())
                parts[QStringLiteral("02000US") + geo.stateRegion(area->st)].insert(area->geoId);
        } else if (area->geotype == QLatin1String("13")) {
            // A commercial region is filed under its state's area id.
            parts[QStringLiteral("04000US") + area->st].insert(area->geoId);
        }
    }
    return parts;
}

double RowMaker::dataValue(const QString& name, const RowKey& key, const Measures& m, Random& random) const
{
    // Nonemployer files scale establishments by 3.2 and receipts by 0.04.
    const bool nonemployer = m_entry.program == QLatin1String("JX");
    if (name == QLatin1String("ESTAB"))
        return std::round(m.establishments * (nonemployer ? 3.2 : 1.0));
    if (name == QLatin1String("EMP"))
        return std::round(m.employees);
    if (name == QLatin1String("PAYANT"))
        return std::round(m.payroll);
    // Each random draw advances the row's generator, so values depend on the order of the layout
    // columns.
    if (name == QLatin1String("PAYQTR1"))
        return std::round(m.payroll * random.between(0.23, 0.27));
    if (name == QLatin1String("RCPTOT"))
        return std::round(m.receipts * (nonemployer ? 0.04 : 1.0));
    if (name == QLatin1String("PAYANPE"))
        return m.employees >= 1 ? rounded(m.payroll / m.employees, 1) : 0;
    if (name == QLatin1String("RCPTPCT"))
        return std::min(100.0, std::round(100.0 * m_sources.figures.share(key.naics)));
    if (name == QLatin1String("FIRMS"))
        return std::round(m.establishments * 0.92);
    if (name == QLatin1String("FIRMSE"))
        return std::round(m.establishments * 0.92 * random.between(0.25, 0.4));
    if (name == QLatin1String("RCPTOTE"))
        return std::round(m.receipts * random.between(0.88, 0.96));
    if (name == QLatin1String("COMPLRG"))
        return std::round(m.establishments * random.between(0.15, 0.35));
    if (name == QLatin1String("PRODVAL"))
        return std::round(m.receipts);
    if (name == QLatin1String("PRODQSHP"))
        return std::round(m.receipts * random.between(0.2, 4.0));
    if (name == QLatin1String("COSTMAT"))
        return std::round(m.receipts * 0.45);
    if (name == QLatin1String("QTYMAT"))
        return std::round(m.receipts * 0.45 * random.between(0.3, 3.0));
    if (name == QLatin1String("VALCON"))
        return std::round(m.receipts);
    if (name == QLatin1String("ESTAB97"))
        return std::round(m.establishments * random.between(0.85, 1.05));
    if (name == QLatin1String("RCPTOT97"))
        return std::round(m.receipts * random.between(0.75, 0.95));
    if (name == QLatin1String("VEHICLES"))
        return std::round(m.employees * random.between(0.05, 0.3));
    if (name == QLatin1String("VMT"))
        return rounded(m.employees * random.between(0.001, 0.006), 2);
    // Second edition: shipments of the nation's freight (value in $ million, tons in thousands).
    if (name == QLatin1String("VALUE"))
        return rounded(random.between(500, 90000), 1);
    if (name == QLatin1String("TONS"))
        return rounded(random.between(200, 120000), 1);
    if (name == QLatin1String("TONMILES"))
        return rounded(random.between(100, 80000), 1);
    if (name == QLatin1String("AVGMILES"))
        return std::round(random.between(20, 1500));
    if (name == QLatin1String("PCTVAL") || name == QLatin1String("PCTTON"))
        return rounded(random.between(0.1, 60), 1);
    // An item with no rule here stops the tool.
    fail(QStringLiteral("%1: no figures for the data item %2").arg(m_entry.cshrtname, name));
}

MadeRow RowMaker::figures(const RowKey& key, qint64 serial) const
{
    // The seed is the short name and the serial, so a rerun gives the same figures for the same
    // row position.
    MadeRow made{key, {}, Random(QStringLiteral("%1 row %2").arg(m_entry.cshrtname).arg(serial))};
    made.figures.geoId = key.area->geoId;
    made.figures.naics = key.naics;
    made.figures.product = key.product ? key.product->code : QString();
    made.figures.material = key.material;
    made.figures.codes = key.codes;
    // Second-edition rows skip the figure source; their items are drawn at random below.
    Measures m = m_entry.secondEdition() ? Measures{} : m_sources.figures.measures(*key.area, key.naics, m_entry.cshrtname);
    m.establishments *= key.scale;
    m.employees *= key.scale;
    m.payroll *= key.scale;
    m.receipts *= key.scale;
    for (const LayoutColumn& column : m_layout) {
        // Figures are made only for dictionary data fields (type D) whose column is not Short.
        // Every other column gets its value in values().
        if (!column.field || column.field->fldtype != QLatin1String("D") || column.column.kind == Kind::Short)
            continue;
        const QString name = column.column.name.toUpper();
        made.figures.figures.insert(name, dataValue(name, key, m, made.random));
    }
    return made;
}

QVariantList RowMaker::values(const MadeRow& made, qint64 serial, FlagChooser& flags) const
{
    const RowKey& key = made.key;
    const Area& area = *key.area;
    // Both are copies, so values() never changes the stored row.
    Random random = made.random;
    QHash<QString, double> figures = made.figures.figures;
    // An average of a total follows from the total's own figures.
    if (made.figures.changed && figures.contains(QStringLiteral("PAYANPE")) && figures.contains(QStringLiteral("PAYANT"))) {
        const double employees = figures.value(QStringLiteral("EMP"));
        figures.insert(QStringLiteral("PAYANPE"), employees >= 1 ? rounded(figures.value(QStringLiteral("PAYANT")) / employees, 1) : 0);
    }

    // Flags follow the figures, so that a withheld value and its flag agree.
    QHash<QString, QVariant> data;
    QHash<QString, QString> flagOf;
    for (const LayoutColumn& column : m_layout) {
        if (!column.field || column.field->fldtype != QLatin1String("D") || column.column.kind == Kind::Short)
            continue;
        const QString name = column.column.name.toUpper();
        double value = figures.value(name);
        // A flag is chosen only when the item's flag column is in the layout. Calls follow layout
        // order on the shared chooser.
        if (!column.field->flagfld.isEmpty() && inLayout(m_layout, column.field->flagfld))
            flagOf.insert(column.field->flagfld.toUpper(), flags.choose(value, name == QLatin1String("EMP")));
        // Long and Byte columns take llround integers and Single columns take floats. All other
        // kinds keep the double.
        switch (column.column.kind) {
        case Kind::Long:
        case Kind::Byte:
            data.insert(name, whole(value));
            break;
        case Kind::Single:
            data.insert(name, float(value));
            break;
        default:
            data.insert(name, value);
        }
    }

    // Only this file writes empty flags as null; all others write an empty string.
    const bool nullFlags = m_entry.cshrtname == QLatin1String("TL0200E1");
    QVariantList row;
    for (const LayoutColumn& column : m_layout) {
        const QString name = column.column.name.toUpper();
        if (data.contains(name)) {
            row.append(data.value(name));
        } else if (column.field && column.field->fldtype == QLatin1String("F")) {
            // A flag column that received no flag gets an empty value.
            const QString flag = flagOf.value(name);
            row.append(flag.isEmpty() && nullFlags ? QVariant() : QVariant(flag));
        } else if (name == QLatin1String("GEO_ID")) {
            row.append(area.geoId);
        } else if (name == QLatin1String("GEOTYPE")) {
            row.append(area.geotype);
        } else if (name == QLatin1String("ST")) {
            row.append(codeOrNull(area.st));
        } else if (name == QLatin1String("COUNTY")) {
            row.append(codeOrNull(area.county));
        } else if (name == QLatin1String("PLACE")) {
            row.append(codeOrNull(area.place));
        } else if (name == QLatin1String("MSA")) {
            row.append(codeOrNull(area.msa));
        } else if (name == QLatin1String("CSA")) {
            row.append(codeOrNull(area.csa));
        } else if (name == QLatin1String("MD")) {
            row.append(codeOrNull(area.md));
        } else if (name == QLatin1String("ZIPCODE")) {
            row.append(codeOrNull(area.zip));
        } else if (name == QLatin1String("NAICS2002") || name == QLatin1String("NAICS2003") || name == QLatin1String("NAICS02BDG")) {
            row.append(key.naics);
        } else if (name == QLatin1String("NAICS1997") || name == QLatin1String("NAICS97BDG")) {
            row.append(codeOrNull(bridgeTo1997(key.naics, m_sources.naics1997)));
        } else if (name == QLatin1String("PSCODE")) {
            row.append(key.product ? key.product->code : QString());
        } else if (name == QLatin1String("NPC")) {
            row.append(key.product ? key.product->code.left(7) : QString());
        } else if (name == QLatin1String("PRODTYPE")) {
            row.append(key.product && key.product->plevel.toInt() <= 6 ? QStringLiteral("1") : QStringLiteral("2"));
        } else if (name == QLatin1String("BROAD")) {
            row.append(key.product && key.product->blflag == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (name == QLatin1String("UNITS")) {
            if (key.product)
                row.append(productUnit(*key.product));
            else
                row.append(codeOrNull(materialUnit(key.material)));
        } else if (name == QLatin1String("MATFUEL")) {
            row.append(key.material);
        } else if (name == QLatin1String("FOOTID")) {
            // Every fifth row starting at serial 2 gets a footnote, cycling 001 to 005. Serial 2
            // gives "001" and serial 7 gives "002".
            row.append(serial % 5 == 2 ? QStringLiteral("00%1").arg(1 + (serial / 5) % 5) : QString());
        } else if (name == QLatin1String("PUBLISH")) {
            // Serials 4, 13, 22 and so on are marked as not published.
            row.append(serial % 9 == 4 ? QStringLiteral("N") : QStringLiteral("Y"));
        } else if (name == QLatin1String("YEAR")) {
            row.append(2002);
        } else if (name == QLatin1String("RECORDID")) {
            // The number is one-based and padded to eight digits, so serial 0 gives "R00000001".
            row.append(QStringLiteral("R%1").arg(serial + 1, 8, 10, QLatin1Char('0')));
        } else if (name.startsWith(QLatin1String("CLS"))) {
            // These draws come from the copied row generator, after the draws made in figures().
            row.append(random.chance(0.6) ? QStringLiteral("Y") : QStringLiteral("N"));
        } else if (key.codes.contains(name)) {
            row.append(key.codes.value(name));
        } else if (name == QLatin1String("OPTAX")) {
            // Product and material rows count all establishments.
            row.append(QStringLiteral("00"));
        } else {
            // A column that none of the cases fill stops the tool.
            fail(QStringLiteral("%1: no values for the column %2").arg(m_entry.cshrtname, column.column.name));
        }
    }
    return row;
}

} // namespace

// Backslashes in dbdir become slashes. For example, "Sector00" with TL0200B1 gives
// dataFolder/Sector00/TL0200B1.mdb.
QString dataFilePath(const QString& dataFolder, const CatalogueEntry& entry)
{
    QString folder = entry.dbdir;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir(dataFolder).filePath(folder + QLatin1Char('/') + entry.physicalName() + QStringLiteral(".mdb"));
}

qint64 writeDataFile(const DiscSources& sources, const CatalogueEntry& entry, const QString& path)
{
    const RowMaker maker(sources, entry);
    QList<Column> columns;
    for (const LayoutColumn& column : maker.layout())
        columns.append(column.column);
    DiscDatabase db(path);
    TableWriter table = db.createTable(entry.physicalName(), columns);
    QList<MadeRow> made;
    qint64 serial = 0;
    // All rows are made before any is written, because addUp needs every row's figures.
    for (const RowKey& key : maker.keys())
        made.append(maker.figures(key, serial++));
    QList<FigureRow> figures;
    figures.reserve(made.size());
    for (const MadeRow& row : std::as_const(made))
        figures.append(row.figures);
    // Totals are added on copies of the figures, which are then put back into each row before it
    // is written.
    addUp(figures, maker.totalRules());
    // One chooser serves the whole file, so flags depend on the row order.
    FlagChooser flags(entry.cshrtname, 0.08, entry.cshrtname == QLatin1String("TL0200A1"));
    for (qsizetype i = 0; i < made.size(); ++i) {
        made[i].figures = figures.at(i);
        // The index i equals the serial given to figures(), because exactly one row is made per
        // key.
        table.add(maker.values(made.at(i), i, flags));
    }
    db.close();
    // The returned count covers every row written, including total and split rows.
    return serial;
}

} // namespace nelbo::mkdisc
