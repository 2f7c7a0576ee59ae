// The query side of the geography tree: which rows of the dictionary a node lists.

#include "refdata/ddnames.h"
#include "refdata/sqltext.h"
#include "trees/treeload.h"

namespace nelbo {

namespace {

// Pairs a geography type number with the seven-character prefix that GeoTypePrefix looks for.
struct TypePrefix {
    int geoTypeNo;
    const char* prefix;
};

// Each type number appears once, so the first match in GeoTypePrefix is the only match. A number
// that is not listed gives an empty prefix, and MakeGeoID then returns only the tag's tail.
constexpr TypePrefix typePrefixes[] = {
    {1, "01000US"},  {2, "04000US"},  {3, "05000US"},  {4, "17000US"},  {5, "E6000US"},
    {6, "E6500US"},  {7, "33000US"},  {8, "32000US"},  {9, "31000US"},  {10, "31400US"},
    {12, "02000US"}, {13, "E2000US"}, {14, "86000US"}, {27, "73000US"}, {28, "72000US"},
    {29, "71000US"}, {89, "30000US"}, {210, "71400US"}, {289, "70000US"},
};

// The code parts of a tag, by character position from 1, quoted for SQL.
struct Codes {
    // Keeps a reference to the tag rather than a copy, so the tag must outlive the Codes. In
    // conditionFor it refers to nodeTag for the whole call. Parts that lie past the tag's end come
    // out short or empty.
    explicit Codes(const QString& code) : tag(code) {}
    // For a 12-character tag "05000USAABBB": state is "AA", county is "BBB", cbsa is "AABBB", csa
    // is "AAB" and lastFive is "AABBB". lastFive equals cbsa only when the tag is exactly 12
    // characters long.
    QString state() const { return SqlValue(tag.mid(7, 2)); }
    QString county() const { return SqlValue(tag.mid(9, 3)); }
    QString cbsa() const { return SqlValue(tag.mid(7, 5)); }
    QString csa() const { return SqlValue(tag.mid(7, 3)); }
    QString lastFive() const { return SqlValue(tag.right(5)); }
    const QString& tag;
};

// The count query uses countCondition when it is set; otherwise the count query and the list query
// share condition. Both select and order default to Geo_ID.
struct Query {
    QString condition;
    QString countCondition; // empty: the same as the list's
    QString select = QStringLiteral("Geo_ID");
    QString order = QStringLiteral("Geo_ID");
};

// True when level equals one of the listed strings exactly; an empty list gives false.
bool isLevel(const QString& level, std::initializer_list<const char*> levels)
{
    for (const char* one : levels)
        if (level == QLatin1String(one))
            return true;
    return false;
}

// The first row of the table of conditions that matches the prefix and the level.
Query conditionFor(const QString& nodeTag, const QString& level, const QString& parentTag)
{
    // The first seven characters choose the branch; the rest of the tag feeds Codes.
    const QString prefix = nodeTag.left(7);
    // Consulted only in the "05000US" branches for level 8 and for the fall-through levels. There
    // it switches the column to md with the last five characters.
    const bool underDivision = parentTag.left(7) == QLatin1String("31400US");
    const Codes c(nodeTag);
    Query q;
    auto is = [&](const char* p) { return prefix == QLatin1String(p); };
    // Each branch sets a condition only for the levels it names. Other levels, and prefixes not
    // listed, return q with an empty condition.
    if (is("04000US")) {
        if (level == QLatin1String("3"))
            q.condition = "geotype = '02' and ST <= '56'";
    } else if (is("05000US")) {
        if (isLevel(level, {"4", "5"})) {
            // A 9-character tag carries only the state code, and a longer tag carries a county as
            // well. A tag shorter than 9 characters sets nothing.
            if (nodeTag.size() == 9)
                q.condition = "geotype = '03' and st = '" + c.state() + "'";
            else if (nodeTag.size() > 9)
                q.condition = "geotype = '05' and st = '" + c.state() + "' and county = '" + c.county() + "'";
        } else if (isLevel(level, {"7", "9"})) {
            q.condition = "geotype = '03' and msa = '" + c.cbsa() + "' and st = '72'";
        } else if (level == QLatin1String("8")) {
            // At level 8 both forms compare the last five characters; only the column differs.
            q.condition = underDivision ? "geotype = '03' and md = '" + c.lastFive() + "'"
                                        : "geotype = '03' and msa = '" + c.lastFive() + "'";
        } else {
            // Outside a division the msa column is compared with characters 8–12 rather than with
            // the tail. For tags longer than 12 characters these are different characters.
            q.condition = underDivision ? "geotype = '03' and md = '" + c.lastFive() + "'"
                                        : "geotype = '03' and msa = '" + c.cbsa() + "'";
        }
    } else if (is("E6000US")) {
        if (isLevel(level, {"4", "5"})) {
            if (nodeTag.size() == 9) {
                q.condition = "geotype = '05' and st = '" + c.state() + "'";
                // Only this case widens the select. Because the query is distinct, rows are then
                // distinct by all four columns, and they are ordered by geotype, state and place
                // before Geo_ID.
                q.select = QStringLiteral("Geo_ID, geotype, st, place");
                q.order = QStringLiteral("geotype, st, place, Geo_ID");
            } else if (nodeTag.size() > 9) {
                q.condition = "geotype = '05' and st = '" + c.state() + "' and county = '" + c.county() + "'";
            }
        }
    } else if (is("E6500US")) {
        // This condition applies at every level; the branch makes no level test.
        q.condition = "geotype in('05', '06') and st = '" + c.state() + "' and county = '" + c.county() + "'";
    } else if (is("33000US")) {
        if (level == QLatin1String("4"))
            q.condition = "geotype = '07'";
    } else if (is("73000US")) {
        if (level == QLatin1String("5"))
            q.condition = "geotype = '07' and st = '72'";
    } else if (is("32000US")) {
        // The list shows every '08' row, but the count covers only the rows sharing the node's
        // csa. The count can therefore be smaller than the list.
        if (level == QLatin1String("4")) {
            q.condition = "geotype = '08'";
            q.countCondition = "geotype = '08' and csa = '" + c.csa() + "'";
        } else if (level == QLatin1String("6")) {
            q.condition = "geotype = '08' and csa = '" + c.csa() + "'";
        } else {
            // This branch is taken for every level other than 4 and 6.
            q.condition = "geotype = '03' and msa = '" + c.cbsa() + "'";
        }
    } else if (is("72000US")) {
        if (level == QLatin1String("5")) {
            q.condition = "geotype = '08' and st = '72'";
            q.countCondition = "geotype = '08' and st = '72' and csa = '" + c.csa() + "'";
        } else if (level == QLatin1String("7")) {
            q.condition = "geotype = '08' and csa = '" + c.csa() + "' and st = '72'";
        }
    } else if (is("31400US")) {
        if (level == QLatin1String("4")) {
            q.condition = "geotype = '10'";
            q.countCondition = "geotype = '10' and msa = '" + c.cbsa() + "'";
        } else if (isLevel(level, {"6", "8"})) {
            q.condition = "geotype = '10' and msa = '" + c.cbsa() + "'";
        }
    } else if (is("71400US")) {
        q.condition = "geotype = '10' and msa = '" + c.cbsa() + "' and st = '72'";
    } else if (is("31000US")) {
        if (level == QLatin1String("4")) {
            q.condition = "geotype = '09'";
            q.countCondition = "geotype = '09' and csa = '" + c.csa() + "'";
        } else if (level == QLatin1String("6")) {
            q.condition = "geotype = '09' and csa = '" + c.csa() + "'";
        }
    } else if (is("71000US")) {
        if (level == QLatin1String("5")) {
            q.condition = "geotype = '09' and st = '72'";
            q.countCondition = "geotype = '09' and st = '72' and csa = '" + c.csa() + "'";
        } else if (level == QLatin1String("7")) {
            q.condition = "geotype = '09' and csa = '" + c.csa() + "' and st = '72'";
        }
    } else if (is("02000US")) {
        // This condition applies at every level.
        q.condition = "geotype= '12'";
    } else if (is("E2000US")) {
        if (level == QLatin1String("4"))
            q.condition = "geotype = '13' and st = '72'";
    }
    return q;
}

} // namespace

// Linear scan of typePrefixes; returns an empty string for an unknown number.
QString GeoTypePrefix(int GeoTypeNo)
{
    for (const TypePrefix& entry : typePrefixes)
        if (entry.geoTypeNo == GeoTypeNo)
            return QString::fromLatin1(entry.prefix);
    return {};
}

// Replaces the first seven characters with the type's prefix. For example, "04000US12" with type 3
// gives "05000US12".
QString MakeGeoID(const QString& NodeTag, int GeoTypeNo)
{
    return GeoTypePrefix(GeoTypeNo) + NodeTag.mid(7);
}

QString GetGeoRefSQL(const QString& NodeTag, const QString& NodeLevel, const QString& ParentTag, bool CountOnly)
{
    const Query q = conditionFor(NodeTag, NodeLevel, ParentTag);
    // The count prefers countCondition. It can therefore differ from the number of rows the list
    // query returns, as with level 4 of "32000US".
    if (CountOnly)
        return "select count(*) from " + TblGEOREF + " where " + (q.countCondition.isEmpty() ? q.condition : q.countCondition);
    // Uses the select and order columns chosen by conditionFor, so only the "E6000US" case at
    // levels 4 and 5 lists more than Geo_ID.
    return "Select distinct " + q.select + " from " + TblGEOREF + " where " + q.condition + " order by " + q.order;
}

} // namespace nelbo
