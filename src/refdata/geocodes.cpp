/*
 * Translates between geography types and GEO_ID prefixes or level words through one fixed row
 * table. It also maps two-digit state codes to abbreviations through a hash built on first use.
 */
#include "refdata/geocodes.h"

#include <QHash>
#include <array>
#include <initializer_list>

namespace nelbo {

namespace {

struct GeoTypeRow {
    const char* type;
    const char* prefix; // empty: the row has no prefix of its own
    // Other inputs only lead to the row's type; they are never returned.
    std::initializer_list<const char*> otherInputs;
};

// One table serves both directions; rows are searched in this order.
const std::array<GeoTypeRow, 14> geoTypeRows{{
    {"01", "01000US", {"US"}},
    {"02", "04000US", {"ST", "04000IA"}},
    {"03", "05000US", {"COUNTY"}},
    {"04", "17000US", {"CONSCIT"}},
    {"05", "E6000US", {"PLACE"}},
    {"06", "E6500US", {}},
    {"07", "33000US", {"CSA"}},
    {"08", "32000US", {"MESA"}},
    {"09", "31000US", {"MISA"}},
    {"10", "31400US", {"MD", "METRODI"}},
    {"12", "02000US", {"REGION"}},
    {"13", "E2000US", {}},
    {"14", "86000US", {"87000US"}},
    {"08','09", "", {"30000US", "MSA"}},
}};

} // namespace

QString ConvertGeoType(const QString& code)
{
    // Only the first seven characters are compared, so a full GEO_ID such as "05000US19153"
    // becomes "05000US" and matches row "03".
    const QString key = code.left(7);
    if (key.isEmpty())
        return {};
    // First pass: a type code gives its prefix. The last row has no prefix and is skipped, so
    // "08','09" as input finds nothing here or below.
    for (const GeoTypeRow& row : geoTypeRows) {
        if (*row.prefix && key == QLatin1String(row.type))
            return QLatin1String(row.prefix);
    }
    // Second pass, in row order: a prefix or other input gives the type, so "31000US" gives "09",
    // and "30000US" or "MSA" gives "08','09".
    for (const GeoTypeRow& row : geoTypeRows) {
        if (*row.prefix && key == QLatin1String(row.prefix))
            return QLatin1String(row.type);
        for (const char* other : row.otherInputs) {
            if (key == QLatin1String(other))
                return QLatin1String(row.type);
        }
    }
    return {};
}

QString GetStateAbbr(const QString& code)
{
    // This is a static local, so it is initialised once, on the first call.
    static const QHash<QString, QString> abbreviations = [] {
        const std::initializer_list<std::pair<const char*, const char*>> pairs = {
            {"01", "AL"}, {"02", "AK"}, {"04", "AZ"}, {"05", "AR"}, {"06", "CA"}, {"08", "CO"}, {"09", "CT"},
            {"10", "DE"}, {"11", "DC"}, {"12", "FL"}, {"13", "GA"}, {"15", "HI"}, {"16", "ID"}, {"17", "IL"},
            {"18", "IN"}, {"19", "IA"}, {"20", "KS"}, {"21", "KY"}, {"22", "LA"}, {"23", "ME"}, {"24", "MD"},
            {"25", "MA"}, {"26", "MI"}, {"27", "MN"}, {"28", "MS"}, {"29", "MO"}, {"30", "MT"}, {"31", "NE"},
            {"32", "NV"}, {"33", "NH"}, {"34", "NJ"}, {"35", "NM"}, {"36", "NY"}, {"37", "NC"}, {"38", "ND"},
            {"39", "OH"}, {"40", "OK"}, {"41", "OR"}, {"42", "PA"}, {"44", "RI"}, {"45", "SC"}, {"46", "SD"},
            {"47", "TN"}, {"48", "TX"}, {"49", "UT"}, {"50", "VT"}, {"51", "VA"}, {"53", "WA"}, {"54", "WV"},
            {"55", "WI"}, {"56", "WY"},
            {"60", "AS"}, {"66", "GU"}, {"69", "NO"}, {"72", "PR"}, {"78", "VI"},
            {"80", "Mine OA"}, {"81", "Atl OA"}, {"82", "Mexico OA"}, {"83", "Pacific OA"},
        };
        QHash<QString, QString> h;
        for (const auto& [c, a] : pairs)
            h.insert(QLatin1String(c), QLatin1String(a));
        return h;
    }();
    // Any code not listed, including one of another length such as "1", gives "XX".
    return abbreviations.value(code, QStringLiteral("XX"));
}

} // namespace nelbo
