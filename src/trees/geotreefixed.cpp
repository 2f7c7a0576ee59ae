/*
 * Lists, as FixedChild tables, the group and pattern nodes that an expanded geography-tree node
 * receives when its children do not come from a query. fixedChildrenOf picks a table by the node's
 * level and by its own or its parent's caption. Small builders fill each FixedChild, so a table
 * row names only its caption, key, geography type, child state and when it is added. The loader's
 * addFixedChildren reads a table in order and turns those fields into nodes. The tables live at
 * namespace scope, so the returned references stay valid.
 */
#include "trees/geotreefixed.h"

#include "platform/tree/treenode.h"

#include <QString>

namespace nelbo::geotree {

namespace {

// A short alias so the island rows stay readable; it is resolved when the node is added.
constexpr int S = StateByVariant;

// A group node. Its tag is the expanded node's tag combined with the type by MakeGeoID, and the
// caller picks its child state.
FixedChild lit(const char* caption, const char* key, int type, int state, Added added = Added::Always)
{
    return {Caption::Literal, caption, key, Tag::Type, type, nullptr, state, added};
}
// Like lit, but the tag gets a trailing "%" and the child state is always 3.
FixedChild pattern(const char* caption, const char* key, int type, Added added = Added::Always)
{
    return {Caption::Literal, caption, key, Tag::TypePattern, type, nullptr, 3, added};
}
FixedChild area(const char* caption, const char* key, const char* tag, int state, Added added = Added::Always)
{
    return {Caption::Literal, caption, key, Tag::Literal, 0, tag, state, added};
}
// The caption ends with the expanded node's caption: "All Counties in " under node X gives "All
// Counties in X". Unlike pattern, it defaults to the all-nodes variant only.
FixedChild patternIn(const char* before, const char* key, int type, Added added = Added::AllNodes)
{
    return {Caption::PlusCaption, before, key, Tag::TypePattern, type, nullptr, 3, added};
}
// A group with child state 2, added only when the count query for its type finds at least one
// area.
FixedChild counted(const char* caption, const char* key, int type)
{
    return {Caption::Literal, caption, key, Tag::Type, type, nullptr, 2, Added::Count};
}
// The caption comes from NationwideName by code. The empty key makes the caption the key, and the
// tag comes from NationwideTag. Only the all-nodes variant gets these.
FixedChild nationwide(const char* code)
{
    return {Caption::Nationwide, code, "", Tag::NationwidePattern, 0, nullptr, 3, Added::AllNodes};
}

const std::vector<FixedChild> level1 = {
    lit("United States", "United States", 1, 2),
    lit("Island Areas", "Island Areas", 21, 2),
};

// The nationwide patterns and Regions appear only in the all-nodes variant.
const std::vector<FixedChild> unitedStates = {
    nationwide("2"), nationwide("3"), nationwide("4"), nationwide("6"),
    lit("States", "States", 2, 2),
    lit("Regions", "Regions", 12, 2, Added::AllNodes),
    lit("Metropolitan Areas", "Metropolitan Areas", 7, 2),
};

// Only "All Island Areas" has a tag already ending in "%", and only it is limited to the all-nodes
// variant. Puerto Rico always gets state 2.
const std::vector<FixedChild> islandAreas = {
    area("All Island Areas", "All Island Areas", "04000US61%", 3, Added::AllNodes),
    area("American Samoa", "American Samoa", "04000US60", S),
    area("Guam", "Guam", "04000US66", S),
    area("Commonweath of the Northern Mariana Islands", "Commonweath of Northern Mariana Islands", "04000US69", S),
    area("Puerto Rico", "Puerto Rico", "04000US72", 2),
    area("US Virgin Islands", "US Virgin Islands", "04000US78", S),
};

// Keys differ from captions by a suffix or a leading blank. Metropolitan Divisions is the only row
// in these tables that is added without a key.
const std::vector<FixedChild> nationMetro = {
    pattern("All Combined Statistical Areas", "All Combined Statistical", 7, Added::AllNodes),
    pattern("All Metropolitan Statistical Areas", "All Metropolitan Statistical Areas1", 8, Added::AllNodes),
    pattern("All Micropolitan Statistical Areas", " All Micropolitan Statistical Areas2", 9, Added::AllNodes),
    pattern("All Metropolitan Divisions", "All Metropolitan Divisions", 10, Added::AllNodes),
    lit("Combined Statistical Areas", "Combined Statistical Areas1", 7, 2),
    lit("Metropolitan Statistical Areas", "Metropolitan Statistical Areas3", 8, 2),
    lit("Micropolitan Statistical Areas", " Micropolitan Statistical Areas4", 9, 2),
    lit("Metropolitan Divisions", nullptr, 10, 2),
};

const std::vector<FixedChild> americanSamoa = {
    pattern("All Districts", "All Districts", 3),
    pattern("All Counties", "All Counties", 5),
    lit("Districts", "Districts", 3, 2),
    lit("Counties", "Counties", 5, 2),
};

const std::vector<FixedChild> guam = {
    pattern("All Election Districts", "All Election Districts", 3),
    lit("Election Districts", "Election Districts", 3, 2),
};

const std::vector<FixedChild> marianas = {
    pattern("All Municipalities", "All Municipalities", 3),
    lit("Municipalities", "Municipalities", 3, 2),
};

// Unlike the other island areas, whose patterns appear in both variants, Puerto Rico's patterns
// and its Commercial Regions group are all-nodes only.
const std::vector<FixedChild> puertoRico = {
    pattern("All Municipios", "All Municipios", 3, Added::AllNodes),
    pattern("All Commercial Regions", "All Commercial Regions", 13, Added::AllNodes),
    pattern("All Metro Areas", "All Metro Areas", 289, Added::AllNodes),
    lit("Municipios", "Municipios", 3, 2),
    lit("Commercial Regions", "Commercial Regions", 13, 2, Added::AllNodes),
    lit("Metropolitan Areas", "Metropolitan Areas", 27, 2),
};

const std::vector<FixedChild> virginIslands = {
    pattern("All Islands", "All Islands", 3),
    pattern("All Villages", "All Villages", 5),
    lit("Islands", "Islands", 3, 2),
    lit("Villages", "Villages", 5, 2),
};

const std::vector<FixedChild> puertoRicoMetro = {
    lit("Combined Statistical Areas", "Combined Statistical Areas2", 27, 2),
    lit("Metropolitan Statistical Areas", "Metropolitan Statistical Areas5", 28, 2),
    lit("Micropolitan Statistical Areas", " Micropolitan Statistical Areas6", 29, 2),
};

// Used for a level-4 node such as a state row. The empty keys make the captions the keys. The
// first caption is the county wording chosen by the state code, followed by the node's caption.
const std::vector<FixedChild> state = {
    {Caption::CountyPrefix, "", "", Tag::TypePattern, 3, nullptr, 3, Added::AllNodes},
    {Caption::PlusCaption, "All Places in ", "", Tag::TypePattern, 5, nullptr, 3, Added::AllNodes},
    lit("Counties", "County", 3, 2),
    lit("Places", "Place", 5, 2),
};

// A combined statistical area: its metropolitan and micropolitan areas, when it has some.
std::vector<FixedChild> combinedArea(int metroType, int microType)
{
    // Both the pattern and the group need a positive count, so a combined area without
    // metropolitan areas gets neither. The pattern also needs the all-nodes variant.
    return {
        patternIn("All Metropolitan Statistical Areas in ", "All MeSA", metroType, Added::AllNodesCount),
        patternIn("All Micropolitan Statistical Areas in ", "All MiSA", microType, Added::AllNodesCount),
        counted("Metropolitan Statistical Areas", "MeSA", metroType),
        counted("Micropolitan Statistical Areas", "MiSA", microType),
    };
}

// The types match each branch's metro and micro groups: 8 and 9 nationally, 28 and 29 for Puerto
// Rico.
const std::vector<FixedChild> nationCombined = combinedArea(8, 9);
const std::vector<FixedChild> puertoRicoCombined = combinedArea(28, 29);

const std::vector<FixedChild> nationMetroArea = {
    patternIn("All Counties in ", "MeSA", 3),
    patternIn("All Metropolitan Divisions in ", "All Metropolitan Divisions2", 10, Added::AllNodesCount),
    lit("Counties", "County", 3, 2),
    counted("Metropolitan Divisions", "Metropolitan Divisions2", 10),
};

const std::vector<FixedChild> puertoRicoMetroArea = {
    patternIn("All Counties in ", "MeSA", 3),
    patternIn("All Metropolitan Divisions in ", "All Metropolitan Divisions", 210, Added::AllNodesCount),
    lit("Counties", "County", 3, 2),
    counted("Metropolitan Divisions", "Metropolitan Divisions1", 210),
};

const std::vector<FixedChild> countiesOnly = {
    patternIn("All Counties in ", "All Counties", 3),
    lit("Counties", "County", 3, 2),
};

const std::vector<FixedChild> county = {
    patternIn("All Places in ", "ALLPlace", 6),
    lit("Place", "CouPlace", 6, 2),
};

// Here both counties and divisions are counted groups. divisionType is 10 nationally and 210 for
// Puerto Rico, as in the metro-area tables.
std::vector<FixedChild> areaInCombined(int divisionType)
{
    return {
        patternIn("All Counties in ", "ALLCounties", 3),
        patternIn("All Metropolitan Divisions in ", "All MD", divisionType, Added::AllNodesCount),
        counted("Counties", "Counties", 3),
        counted("Metropolitan Divisions", "MD", divisionType),
    };
}

const std::vector<FixedChild> nationAreaInCombined = areaInCombined(10);
const std::vector<FixedChild> puertoRicoAreaInCombined = areaInCombined(210);

const std::vector<FixedChild> divisionInArea = {
    patternIn("All Counties in ", "ALLCounties", 3),
    counted("Counties", "Counties", 3),
};

const std::vector<FixedChild> division = {
    patternIn("All Counties in ", "ALLCounties", 3),
    lit("Counties", "Counties", 3, 2),
};

const std::vector<FixedChild> none;

} // namespace

const std::vector<FixedChild>& fixedChildrenOf(const TreeNode* expanded)
{
    const int level = expanded->Level();
    const QString& caption = expanded->Text();
    const TreeNode* parent = expanded->Parent();
    const QString parentCaption = parent ? parent->Text() : QString();
    auto is = [](const QString& text, const char* word) { return text == QLatin1String(word); };

    // These tables are consulted only when GeoPrepare finds no query; a node that has one gets its
    // rows instead. For example, United States(2) leads to Metropolitan Areas(3), then Combined
    // Statistical Areas(4), then an area row(5), whose parent caption picks nationCombined.
    switch (level) {
    case 1:
        return level1;
    case 2:
        if (is(caption, "United States"))
            return unitedStates;
        if (is(caption, "Island Areas"))
            return islandAreas;
        return none;
    case 3:
        if (is(caption, "Metropolitan Areas"))
            return nationMetro;
        if (is(caption, "American Samoa"))
            return americanSamoa;
        if (is(caption, "Guam"))
            return guam;
        if (is(caption, "Commonweath of the Northern Mariana Islands"))
            return marianas;
        if (is(caption, "Puerto Rico"))
            return puertoRico;
        if (is(caption, "US Virgin Islands"))
            return virginIslands;
        return none;
    case 4:
        // The tables place a Metropolitan Areas group at level 4 only under Puerto Rico.
        return is(caption, "Metropolitan Areas") ? puertoRicoMetro : state;
    case 5:
        if (is(parentCaption, "Combined Statistical Areas"))
            return nationCombined;
        if (is(parentCaption, "Metropolitan Statistical Areas"))
            return nationMetroArea;
        return countiesOnly;
    case 6:
        // Puerto Rico's combined and metropolitan area rows sit at level 6, one level deeper than
        // the national ones at level 5.
        if (is(parentCaption, "Counties"))
            return county;
        if (is(parentCaption, "Combined Statistical Areas"))
            return puertoRicoCombined;
        if (is(parentCaption, "Metropolitan Statistical Areas"))
            return puertoRicoMetroArea;
        return countiesOnly;
    case 7:
        // Rows under the counted groups of a national combined area get areaInCombined. Others,
        // such as division rows, get only their counties.
        if (is(parentCaption, "Metropolitan Statistical Areas") || is(parentCaption, "Micropolitan Statistical Areas"))
            return nationAreaInCombined;
        return divisionInArea;
    default:
        if (is(parentCaption, "Metropolitan Statistical Areas"))
            return puertoRicoAreaInCombined;
        return division;
    }
}

} // namespace nelbo::geotree
