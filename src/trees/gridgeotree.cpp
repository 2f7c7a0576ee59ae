#include "trees/gridgeotree.h"

#include "platform/win/errnums.h"
#include "platform/win/vberror.h"
#include "refdata/datalocation.h"
#include "refdata/geocodes.h"
#include "refdata/georecs.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "refdata/sqltext.h"
#include "trees/gridtree.h"
#include "trees/treefont.h"
#include "trees/treerows.h"

namespace nelbo {

namespace {

const QString None = QStringLiteral("NONE");
const QString MetroWord = QStringLiteral("MSA");
const QString ZipWord = QStringLiteral("ZIPCODE");
const QString CountyWord = QStringLiteral("COUNTY");
// Puerto Rico's commercial regions, below the state ("E2000US72").
const QString ComRegionWord = QStringLiteral("COMREGION");
constexpr int MetroTypeNumber = 89;
// The ZIP groups: "87000US" followed by the state code; their caption is that of type "14".
constexpr int ZipGroupTypeNumber = 114;
constexpr int ComRegionTypeNumber = 13;

// The columns the geography queries name.
const QStringList GeoColumns{QStringLiteral("GEOTYPE"), QStringLiteral("GEO_ID"), QStringLiteral("ST"),
                             QStringLiteral("COUNTY"),  QStringLiteral("MSA"),    QStringLiteral("MD"),
                             QStringLiteral("CSA"),     QStringLiteral("ZIPCODE")};

// A count that failed is reported once for the list being loaded; the next prepare starts a new list.
bool CountFailureReported = false;

struct GridTypePrefix {
    int number;
    const char* prefix;
};

constexpr GridTypePrefix gridTypePrefixes[] = {
    {1, "01000US"},  {2, "04000US"},  {3, "05000US"},  {4, "17000US"},  {5, "E6000US"},  {6, "E6500US"},
    {7, "33000US"},  {8, "32000US"},  {9, "31000US"},  {10, "31400US"}, {12, "02000US"}, {13, "E2000US"},
    {14, "86000US"}, {27, "73000US"}, {28, "72000US"}, {29, "71000US"}, {89, "30000US"}, {114, "87000US"},
    {210, "71400US"},
};

// k(p..q): the characters p to q of a key, counted from 1; empty past the key's end.
QString part(const QString& key, int from, int to)
{
    return key.mid(from - 1, to - from + 1);
}

// The condition of the first row that matches the node's summary level, or "NONE".
QString geoCondition(const QString& key, const QString& parentKey)
{
    const QString h = key.left(7);
    const QString p = parentKey.left(7);
    const QString type = ConvertGeoType(key);
    const QString g = "geotype = '" + type + "'";
    const QString st = " and st = '" + SqlValue(part(key, 8, 9)) + "'";
    // A three-digit ZIP group ("87000US", the state, the digits) lists its ZIP codes: those of
    // its state that begin with its digits.
    if (IsZipGroupKey(key))
        return g + st + " and zipcode like '" + SqlValue(part(key, 10, 12)) + "%'";
    if (h == p)
        return None;
    if (IsOneOf(h, {"17000US", "CONSCIT"}))
        return g;
    if (h == QLatin1String("01000US"))
        return p == QLatin1String("GEO_ID") ? None : g;
    if (IsOneOf(h, {"04000US", "ST"}))
        return g;
    if (h == QLatin1String("04000IA"))
        return g + " and st >= '60' and st < '80'";
    if (IsOneOf(h, {"05000US", "COUNTY"})) {
        if (p == QLatin1String("04000US"))
            return g + st;
        if (IsOneOf(p, {"32000US", "31000US"}))
            return g + " and msa = '" + SqlValue(part(key, 8, 12)) + "'";
        if (p == QLatin1String("31400US"))
            return g + " and md = '" + SqlValue(key.right(5)) + "'";
        return g;
    }
    if (IsOneOf(h, {"E6000US", "PLACE"})) {
        if (part(key, 8, 9).isEmpty())
            return g;
        if (p == QLatin1String("04000US"))
            return g + st;
        return g + st + " and county = '" + SqlValue(part(key, 10, 12)) + "'";
    }
    if (IsOneOf(h, {"E6500US", "33000US", "CSA", "METRODI", "02000US"}))
        return g;
    if (IsOneOf(h, {"MSA", "30000US"}))
        return p.isEmpty() ? "geotype in ('" + type + "')" : None;
    if (IsOneOf(h, {"31000US", "32000US"})) {
        if (IsOneOf(p, {"CSA", "32000US"}))
            return None;
        if (p == QLatin1String("MSA"))
            return "geotype = ('" + type + "')";
        const QString csa = part(key, 8, 10);
        return csa.isEmpty() ? g : g + " and csa = '" + SqlValue(csa) + "'";
    }
    if (h == QLatin1String("31400US")) {
        const QString msa = part(key, 8, 12);
        return msa.isEmpty() ? g : g + " and msa = '" + SqlValue(msa) + "'";
    }
    if (IsOneOf(h, {"E2000US", "87000US"}))
        return g + st;
    if (h == QLatin1String("86000US"))
        return g + st + " and zipcode like '" + SqlValue(part(key, 10, 12)) + "%'";
    return None;
}

// The key a node stands under as a parent: an area below the Island Areas node stands where
// a state below the state group does, so that it offers the level groups of a state.
QString parentKeyOf(const TreeNode* node)
{
    if (!node)
        return {};
    const QString& key = node->NodeKey();
    return key == QLatin1String("04000IA") ? QStringLiteral("04000US") : key;
}

int typeNumberOf(const QString& groupWord)
{
    if (groupWord == MetroWord)
        return MetroTypeNumber;
    if (groupWord == ZipWord)
        return ZipGroupTypeNumber;
    if (groupWord == ComRegionWord)
        return ComRegionTypeNumber;
    return ConvertGeoType(groupWord).toInt();
}

// The rows of the table below a key, as its count query finds them; none where the key's
// children are fixed groups.
long countBelow(const jet::ConnectionPtr& connection, const QString& key, const QString& table,
                const QString& parentKey)
{
    const QString sql = GetGridGeoSQL(key, FilterTreeTable(connection, table, GeoColumns), parentKey, -1);
    return sql.toUpper() == None ? 0 : CountOf(sql, connection);
}

void reportCountFailure(const VbError& error)
{
    if (CountFailureReported)
        return;
    CountFailureReported = true;
    ShowError(error);
}

// Adds the area GeoId, expandable when the table has rows below it in one of the groups named
// by groupWords. An area whose rows cannot be counted is added as a leaf.
void addAreaNode(const jet::ConnectionPtr& connection, const QStringList& groupWords, TreeNode*& node,
                 FetchBuffer& buffer, const QString& table, const QString& geoId)
{
    long count = 0;
    try {
        for (const QString& word : groupWords) {
            count = countBelow(connection, MakeGridGeoID(geoId, typeNumberOf(word)), table, geoId);
            if (count > 0)
                break;
        }
    } catch (const VbError& e) {
        reportCountFailure(e);
        count = 0;
    }
    const int size = TreeFontSize();
    if (count > 0) {
        const QString tag = rsGridTree->text(QStringLiteral("GEOTYPE")) + geoId;
        AddGridNode(node, buffer, GridGeoTitle(geoId), geoId, tag, ChildStateCounted, size);
    } else {
        AddGridNode(node, buffer, GridGeoTitle(geoId), geoId, geoId, ChildStateNone, size);
    }
}

// A level group's caption: types 1 to 9 by their place in GeoTypeHash, the others by key.
QString groupCaption(int typeNumber)
{
    if (typeNumber == ZipGroupTypeNumber)
        return GeoTypeHash.Item(QStringLiteral("14"));
    if (typeNumber >= 1 && typeNumber <= 9)
        return GeoTypeHash.Item(typeNumber);
    return GeoTypeHash.Item(QString::number(typeNumber));
}

QString zipTitle(const QString& geoId)
{
    const GeoRecRef record = ZipGeoRecs ? ZipGeoRecs->Item(geoId) : GeoRecRef();
    return geoId.right(5) + " - " + (record ? record->ID_Title3 : geoId);
}

// The fixed nodes of a fetch without module rows.
void addFixedNodes(FetchBuffer& buffer, const QString& caption, const QString& column, const TableWindow& window,
                   const jet::ConnectionPtr& connection, int size)
{
    TreeNode* parent = buffer.Parent();
    const int level = parent ? parent->Level() : 0;
    TreeNode* node = nullptr;
    if (level == 0) {
        buffer.Add({}, caption, 0, 0, column)->setChildState(ChildStateCounted);
    } else if (level == 1) {
        if (parent->NodeKey().toUpper() != QLatin1String("GEO_ID"))
            return;
        if (ZIPFlag || window.HasUS) {
            // The zip-code edition always offers its state group below the nation.
            const bool groups =
                window.HasSt || window.HasCenRegion || window.HasCSA || window.HasMeSA || window.HasMiSA || ZIPFlag;
            const QString us = QStringLiteral("01000US");
            AddGridNode(node, buffer, GridGeoTitle(us), us, us, groups ? ChildStateCounted : ChildStateNone, size);
        }
        if (window.Program == QLatin1String("IA") && window.HasSt) {
            const QString islands = QStringLiteral("04000IA");
            AddGridNode(node, buffer, GridGeoTitle(islands), islands, islands, ChildStateCounted, size);
            node->setGroup(true);
        }
        // A table without the nation's row offers the nation's groups at once, so that its
        // areas can still be reached.
        if (buffer.added().empty())
            AddGridGeoLevels(window, connection, node, buffer);
    } else if (level <= 9) {
        AddGridGeoLevels(window, connection, node, buffer);
    }
}

// One row of the module recordset: an area, or in the zip-code edition a group of ZIP codes
// by their first three digits, or a ZIP code.
void addRowNode(FetchBuffer& buffer, jet::Recordset& rs, const TableWindow& window,
                const jet::ConnectionPtr& connection, int size, QString& geoId)
{
    const QString parentKey = buffer.Parent()->NodeKey();
    const QString parentHead = parentKey.left(7);
    TreeNode* node = nullptr;
    if (parentHead == QLatin1String("87000US") && !IsZipGroupKey(parentKey)) {
        // Its key keeps the group's own prefix: "86000US" and eight digits would be a real ZIP
        // code's GEO_ID (California's group 902 is no Connecticut 06902).
        const QString digits = rs.text(QStringLiteral("zipcode"));
        const QString group = "87000US" + rs.text(QStringLiteral("st")) + digits;
        AddGridNode(node, buffer, digits, group, group, ChildStateCounted, size);
        return;
    }
    geoId = rs.text(QStringLiteral("GEO_ID"));
    if (IsZipGroupKey(parentKey)) {
        AddGridNode(node, buffer, zipTitle(geoId), geoId, geoId, ChildStateNone, size);
        return;
    }
    // In the zip-code edition a state has ZIP codes below it rather than counties; a state
    // with commercial regions has them below it as well.
    const bool state = geoId.startsWith(QLatin1String("04000US"));
    if (ZIPFlag && state)
        AddGridGeoLevel(connection, ZipWord, node, buffer, window.CurrentTblName, geoId);
    else if (state && window.HasComRegion)
        addAreaNode(connection, {CountyWord, ComRegionWord}, node, buffer, window.CurrentTblName, geoId);
    else
        AddGridGeoLevel(connection, CountyWord, node, buffer, window.CurrentTblName, geoId);
}

} // namespace

bool IsZipGroupKey(const QString& key)
{
    return key.size() == 12 && key.startsWith(QLatin1String("87000US"));
}

QString GetGridGeoSQL(const QString& Key, const QString& Table, const QString& ParentKey, int CountFlag)
{
    const QString condition = geoCondition(Key, ParentKey);
    if (condition.toUpper() == None)
        return None;
    const QString table = SqlIdent(Table);
    if (CountFlag)
        return "Select " + QStringLiteral("Count(*)") + " from " + table + " where " + condition;
    const bool zipGroups = Key.left(7) == QLatin1String("87000US") && !IsZipGroupKey(Key);
    const QString columns = zipGroups ? QStringLiteral("geotype, st, left$(Zipcode,3) as zipcode")
                                      : QStringLiteral("Geotype, Geo_ID");
    const QString order = zipGroups ? QStringLiteral("st, left$(Zipcode,3)") : QStringLiteral("Geo_ID");
    return "Select distinct " + columns + " from " + table + " where " + condition + " order by " + order;
}

QString MakeGridGeoID(const QString& Key, int TypeNumber)
{
    QString prefix;
    for (const GridTypePrefix& row : gridTypePrefixes)
        if (row.number == TypeNumber)
            prefix = QLatin1String(row.prefix);
    return prefix + Key.mid(7);
}

void GridGeoPrepare(TreeNode* ParentNode, bool& PrepareAnswer, const QString& Table, const TableWindow&,
                    const jet::ConnectionPtr& Connection)
{
    CountFailureReported = false;
    rsGridTree.reset();
    const QString parentKey = ParentNode ? parentKeyOf(ParentNode->Parent()) : QString();
    // Fixed groups need no rows of the table.
    if (!ParentNode || GetGridGeoSQL(ParentNode->NodeKey(), Table, parentKey, 0) == None)
        return;
    const QString sql =
        GetGridGeoSQL(ParentNode->NodeKey(), FilterTreeTable(Connection, Table, GeoColumns), parentKey, 0);
    rsGridTree = OpenTreeQuery(sql, Connection, jet::adOpenStatic, jet::adLockReadOnly);
    if (rsGridTree->RecordCount() == 0) {
        PrepareAnswer = false;
        rsGridTree.reset();
    }
}

void GridGeoFetch(FetchBuffer& FetchBuffer, const QString& Caption, const QString& Column, const TableWindow& Window,
                  const jet::ConnectionPtr& Connection)
{
    const int size = TreeFontSize();
    QString geoId;
    try {
        if (!rsGridTree) {
            // Fixed nodes come in one call; a further call for them ends the list.
            if (!FetchBuffer.LastNode())
                addFixedNodes(FetchBuffer, Caption, Column, Window, Connection, size);
            return;
        }
        jet::Recordset& rs = *rsGridTree;
        FetchBatch(rs, FetchBuffer, FetchBuffer.Count(), [&] {
            geoId.clear();
            try {
                addRowNode(FetchBuffer, rs, Window, Connection, size, geoId);
            } catch (const VbError& e) {
                if (e.number() != err::InvalidCall)
                    throw;
                FetchBuffer.Add({}, geoId, 0, 0, geoId);
            }
        });
    } catch (const VbError& e) {
        ShowError(e);
    }
}

void AddGridGeoLevels(const TableWindow& Window, const jet::ConnectionPtr& Connection, TreeNode*& Node,
                      FetchBuffer& FetchBuffer)
{
    TreeNode* expanded = FetchBuffer.Parent();
    // The root stands for the nation when the table has no row of its own for it.
    const QString head = expanded->Level() == 1 ? QStringLiteral("01000US") : expanded->NodeKey().left(7);
    QStringList words;
    auto addIf = [&words](bool condition, const char* word) {
        if (condition)
            words << QLatin1String(word);
    };
    if (head == QLatin1String("01000US")) {
        addIf(Window.HasSt, "ST");
        addIf(Window.HasCons, "CONSCITY");
        addIf(Window.HasCenRegion, "REGION");
        addIf(Window.HasCSA || Window.HasMeSA || Window.HasMiSA, "MSA");
        // The zip-code edition's state group, unless the table's state flag has shown it.
        addIf(ZIPFlag && !Window.HasSt, "ST");
    } else if (head == QLatin1String("04000US")) {
        addIf(ZIPFlag, "ZIPCODE");
        addIf(!ZIPFlag && Window.HasCo, "COUNTY");
        addIf(!ZIPFlag && Window.HasCo, "PLACE");
        addIf(!ZIPFlag && Window.HasComRegion, "COMREGION");
    } else if (head == QLatin1String("05000US")) {
        words << QStringLiteral("PLACE");
    } else if (head == QLatin1String("33000US")) {
        addIf(Window.HasMeSA, "MESA");
        addIf(Window.HasMiSA, "MISA");
    } else if (IsOneOf(head, {"31000US", "32000US"})) {
        words << QStringLiteral("COUNTY");
        addIf(expanded->Tag().left(2) == QLatin1String("08"), "MD");
    } else if (head == QLatin1String("31400US")) {
        words << QStringLiteral("COUNTY");
    } else if (head == MetroWord) {
        addIf(Window.HasCSA, "CSA");
        addIf(Window.HasMeSA, "MESA");
        addIf(Window.HasMiSA, "MISA");
        addIf(Window.HasMD, "MD");
    } else if (head == QLatin1String("87000US")) {
        words << ZipWord;
    }
    for (const QString& word : words)
        AddGridGeoLevel(Connection, word, Node, FetchBuffer, Window.CurrentTblName, {});
}

void AddGridGeoLevel(const jet::ConnectionPtr& Connection, const QString& GroupWord, TreeNode*& Node,
                     FetchBuffer& FetchBuffer, const QString& Table, const QString& GeoId)
{
    if (!GeoId.isEmpty()) {
        addAreaNode(Connection, {GroupWord}, Node, FetchBuffer, Table, GeoId);
        return;
    }
    try {
        const int typeNumber = typeNumberOf(GroupWord);
        TreeNode* expanded = FetchBuffer.Parent();
        const QString key = MakeGridGeoID(expanded->NodeKey(), typeNumber);
        const QString parentKey = GroupWord == MetroWord ? QString() : parentKeyOf(expanded->Parent());
        if (countBelow(Connection, key, Table, parentKey) <= 0)
            return;
        const int size = TreeFontSize();
        if (typeNumber == MetroTypeNumber)
            AddGridNode(Node, FetchBuffer, GeoTypeHash.Item(QStringLiteral("89")), MetroWord, MetroWord,
                        ChildStateCounted, size);
        else
            AddGridNode(Node, FetchBuffer, groupCaption(typeNumber), key, key, ChildStateCounted, size);
        Node->setGroup(true);
    } catch (const VbError& e) {
        reportCountFailure(e);
    }
}

} // namespace nelbo
