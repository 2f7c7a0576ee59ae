/*
 * Builds the NAICS filter tree from the data table's distinct rows and the NAICS dictionaries.
 * GridNaicsPrepare opens rsGridTree for the node being expanded: the root gets its top-level codes
 * from the table, and a deeper node gets its children from its dictionary. GridNaicsFetch then
 * turns those records into nodes in batches, resuming after the node added last. A code becomes a
 * node only when the table has rows of it. It is made expandable when one of its dictionary
 * children occurs there too, so each node costs one count plus one per child tried. Titles come
 * from lookup collections, two of which are loaded on first use.
 */
#include "trees/gridnaicstree.h"

#include "platform/win/errnums.h"
#include "platform/win/vberror.h"
#include "refdata/dictionaries.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "refdata/sqltext.h"
#include "trees/gridtree.h"
#include "trees/treefont.h"
#include "trees/treerows.h"

#include <array>

namespace nelbo {

namespace {

// One level-pattern node: the window flag that says the table has codes of that length, its
// caption, and one underscore per digit, which serves as both its NodeKey and its Tag.
struct LevelPattern {
    bool TableWindow::*flag;
    const char* text;
    const char* pattern;
};

// Kept in order of length, so the level nodes appear from 2-digit up to 6-digit.
const std::array<LevelPattern, 5> levelPatterns{{
    {&TableWindow::HasNAICS2, "All Sectors (2-digit)", "__"},
    {&TableWindow::HasNAICS3, "All Subsectors (3-digit)", "___"},
    {&TableWindow::HasNAICS4, "All Industry Groups (4-digit)", "____"},
    {&TableWindow::HasNAICS5, "All Industries (5-digit)", "_____"},
    {&TableWindow::HasNAICS6, "All US Industries (6-digit)", "______"},
}};

// A collection that is made on its first use: made empty, then loaded. A failed load leaves
// it absent, so that the next use tries again.
const Lookup& madeOnFirstUse(std::unique_ptr<Lookup>& titles, void (*load)())
{
    if (!titles) {
        // The collection is created before load runs, so load fills the object this pointer
        // already holds; an exception from load drops that partial object and passes on.
        titles = std::make_unique<Lookup>();
        try {
            load();
        } catch (...) {
            titles.reset();
            throw;
        }
    }
    return *titles;
}

// The title collection of a NAICS column; none for any other column.
const Lookup* naicsTitles(const QString& column)
{
    // Compared upper-cased, so "naics2002" finds the same titles. The 2002 titles are used as they
    // stand; only the 1997 and 2003 ones are loaded on first use.
    const QString name = column.toUpper();
    if (name == QLatin1String("NAICS2002"))
        return &Naics2002Hash;
    if (name == QLatin1String("NAICS1997"))
        return &madeOnFirstUse(Naics1997Hash, LoadNaics1997);
    if (name == QLatin1String("NAICS2003"))
        return &madeOnFirstUse(Naics2003Hash, LoadNaics2003);
    return nullptr;
}

// The NAICS dictionary of a name: a dictionary table ("DD_NAICS2002") or a column ("NAICS2002").
const jet::ConnectionPtr& naicsConnection(const QString& name)
{
    // Static because the function returns a reference, which must outlive the call when no
    // dictionary matches.
    static const jet::ConnectionPtr none;
    // remove drops every "DD_" in the upper-cased name, so "dd_naics1997" and "NAICS1997" both
    // give "NAICS1997".
    const QString year = name.toUpper().remove(QLatin1String("DD_"));
    if (year == QLatin1String("NAICS1997"))
        return DbNAICS1997;
    if (year == QLatin1String("NAICS2002"))
        return DbNAICS2002;
    if (year == QLatin1String("NAICS2003"))
        return DbNAICS2003;
    return none;
}

// The shortest code length, from the one the flags name up to 6, that the table has (ranges count at every length).
QString topLevelLength(const TableWindow& window, const QString& table, const QString& column,
                       const jet::ConnectionPtr& connection)
{
    // The checks run from the longest length to the shortest, so the shortest flagged length wins:
    // with HasNAICS3 and HasNAICS6 set, length ends at 3. With no flag set it stays 2.
    int length = 2;
    if (window.HasNAICS6)
        length = 6;
    if (window.HasNAICS4)
        length = 4;
    if (window.HasNAICS3)
        length = 3;
    if (window.HasNAICS2)
        length = 2;
    // A range row ("31-33") matches the instr term at any length, so a table with ranges keeps the
    // starting length.
    auto countAt = [&](int n) {
        return CountOf("SELECT count(*) from " + table + " where len(" + column + ") = '" + QString::number(n)
                           + "' or instr(" + column + ",'-')",
                       connection);
    };
    // Steps to the next length while no row is found, and stops at 6 without counting it. For
    // example, flags giving 3, with no 3-digit codes but some 4-digit ones, yield "4".
    while (length != 6 && countAt(length) == 0)
        ++length;
    // Returned as text because it is spliced into the top-level query.
    return QString::number(length);
}

QString codeText(const Lookup* titles, const QString& code)
{
    if (!titles)
        return code;
    // If Item raises InvalidCall, the node text is the bare code; any other error propagates to
    // the fetch.
    try {
        return code + QLatin1Char(' ') + titles->Item(code);
    } catch (const VbError& e) {
        if (e.number() != err::InvalidCall)
            throw;
        return code;
    }
}

// Puts the cursor on the record of the node added last; false when it is not there.
bool findLastNode(jet::Recordset& rs, const QString& column, const TreeNode* lastNode)
{
    if (rs.RecordCount() <= 0)
        return false;
    // Find searches forward from the cursor, so the cursor is rewound first; it then rests on the
    // last node's record, and the caller's StepBatch continues from there.
    rs.MoveFirst();
    rs.Find(column + " = '" + SqlValue(lastNode->NodeKey()) + "'");
    return !rs.EOF();
}

} // namespace

void GridNaicsPrepare(TreeNode* ParentNode, bool& PrepareAnswer, const QString& Table, const TableWindow& Window,
                      const jet::ConnectionPtr& Connection, const QString& Column, const QString& DictionaryTable)
{
    // Without a node nothing is opened, and PrepareAnswer keeps its value.
    if (!ParentNode)
        return;
    try {
        // Cleared first, so that a failure below leaves no earlier node's rows for the fetch to
        // read.
        rsGridTree.reset();
        const QString table = SqlIdent(FilterTreeTable(Connection, Table, {Column}));
        const QString column = SqlIdent(Column);
        // The root lists codes from the table itself. Series "I" lists every distinct code; any
        // other series lists only the top length and the ranges.
        if (ParentNode->Level() == 1) {
            const QString length = topLevelLength(Window, table, column, Connection);
            QString sql = "select distinct " + column + " from " + table;
            if (Window.PubSer != QLatin1String("I"))
                sql += " where len(" + column + ") = '" + length + "' or instr(" + column + ",'-')";
            sql += " order by " + column;
            rsGridTree = OpenTreeQuery(sql, Connection, jet::adOpenStatic, jet::adLockReadOnly);
        } else {
            // Deeper nodes list their dictionary children, which need not occur in the table; the
            // fetch counts each one before adding it.
            const QString dictionary = SqlIdent(DictionaryTable);
            const QString sql = "Select " + column + " from " + dictionary + " where parent = '"
                                + SqlValue(ParentNode->NodeKey()) + "'" + " order by " + dictionary + "." + column;
            rsGridTree =
                OpenTreeQuery(sql, naicsConnection(DictionaryTable), jet::adOpenStatic, jet::adLockReadOnly);
        }
        if (rsGridTree->RecordCount() == 0)
            PrepareAnswer = false;
    } catch (const VbError& e) {
        // The node shows no children rather than another node's.
        rsGridTree.reset();
        PrepareAnswer = false;
        ShowError(e);
    }
}

void GridNaicsFetch(FetchBuffer& FetchBuffer, const QString& Caption, const QString& Column,
                    const TableWindow& Window, const jet::ConnectionPtr& Connection)
{
    // No last node means this is the first batch for the parent.
    const bool firstBatch = !FetchBuffer.LastNode();
    if (!FetchBuffer.Parent()) {
        if (firstBatch) {
            // The root holds the category caption, with the column as its key. It is marked as
            // having children so that it can be expanded.
            TreeNode* root = FetchBuffer.Add({}, Caption, 0, 0, Column);
            root->setTag({});
            root->setChildState(ChildStateHasChildren);
        }
        return;
    }
    if (!rsGridTree)
        return;
    try {
        jet::Recordset& rs = *rsGridTree;
        // Set only in the first batch, which is the only place it is read.
        int headLength = 0;
        if (firstBatch) {
            if (rs.RecordCount() <= 0)
                return;
            StartBatch(rs, FetchBuffer);
            const QString head = rs.text(Column).trimmed();
            // A range counts as length 2, as a sector does, so with "31-33" first the level nodes
            // come before it.
            headLength = head.contains(QLatin1Char('-')) ? 2 : head.size();
        } else {
            // A later batch finds the last node's record again; if it is gone, the list ends.
            if (!findLastNode(rs, SqlIdent(Column), FetchBuffer.LastNode()))
                return;
            StepBatch(rs, FetchBuffer);
        }
        const Lookup* titles = naicsTitles(Column);
        const size_t before = FetchBuffer.added().size();
        TreeNode* node = nullptr;
        // A batch reads Count + 1 records, and goes on while none of them has given a node,
        // since a batch without nodes would end the list.
        for (int i = 0; !AtListEnd(rs) && (i <= FetchBuffer.Count() || FetchBuffer.added().size() == before);
             ++i) {
            const QString code = rs.text(Column).trimmed();
            const QString text = codeText(titles, code);
            // Only the batch's first record takes this path. A range there is added without a
            // count, and it is expandable only when the window has 3-digit codes.
            if (i == 0 && code.contains(QLatin1Char('-'))) {
                if (firstBatch)
                    AddNaicsLevels(Window, node, FetchBuffer);
                node = FetchBuffer.Add({}, text, 0, 0, code);
                node->setTag(code);
                node->setChildState(Window.HasNAICS3 ? ChildStateCounted : ChildStateNone);
            } else {
                // Level nodes precede a 2-digit first code just as they precede a range, and only
                // in the parent's first batch.
                if (i == 0 && firstBatch && headLength == 2)
                    AddNaicsLevels(Window, node, FetchBuffer);
                // Adds the node only when the table has rows of the code, so a batch may read
                // records without adding nodes.
                AddGridNaicsNode(Connection, node, Column, code, text, FetchBuffer, Window.PubSer,
                                 Window.CurrentTblName);
            }
            StepBatch(rs, FetchBuffer);
        }
    } catch (const VbError& e) {
        // Nodes added before the error stay in the list.
        ShowError(e);
    }
}

void AddNaicsLevels(const TableWindow& Window, TreeNode*& Node, FetchBuffer& FetchBuffer)
{
    const int size = TreeFontSize();
    for (const LevelPattern& level : levelPatterns) {
        if (Window.*level.flag) {
            const QString pattern = QLatin1String(level.pattern);
            AddGridNode(Node, FetchBuffer, QLatin1String(level.text), pattern, pattern, ChildStateNone, size);
        }
    }
}

void AddGridNaicsNode(const jet::ConnectionPtr& Connection, TreeNode*& Node, const QString& Column,
                      const QString& Code, const QString& Text, FetchBuffer& FetchBuffer, const QString& PubSer,
                      const QString& Table)
{
    // Counts exact matches on the code in the distinct rows. With no rows, no node is added and
    // Node keeps its previous value.
    const long count = CountOf("SELECT count(*) from " + SqlIdent(FilterTreeTable(Connection, Table, {Column}))
                                   + " where " + SqlIdent(Column) + " = '" + SqlValue(Code) + "'",
                               Connection);
    if (count <= 0)
        return;
    AddGridNode(Node, FetchBuffer, Text, Code, Code, ChildStateNone, TreeFontSize());
    // In series "I" every code stays a leaf, matching a root that lists all codes flat.
    if (PubSer != QLatin1String("I"))
        SetNaicsChildren(Connection, Node, Column, Code, Table);
}

void SetNaicsChildren(const jet::ConnectionPtr& Connection, TreeNode* Node, const QString& Column,
                      const QString& Code, const QString& Table)
{
    // Starts as a leaf, so a node none of whose children occur in the table stays one.
    Node->setChildState(ChildStateNone);
    const QString column = SqlIdent(Column);
    // Read from the dictionary named "DD_" plus the column, forward only because it is walked
    // once.
    auto children = OpenTreeQuery("SELECT " + column + " from " + SqlIdent("DD_" + Column) + " where parent = '"
                                      + SqlValue(Code) + "' order by " + column,
                                  naicsConnection(Column), jet::adOpenForwardOnly, jet::adLockReadOnly);
    const QString countHead =
        "SELECT count(*) from " + SqlIdent(FilterTreeTable(Connection, Table, {Column})) + " where " + column + " = '";
    // Stops at the first child found in the table, so this costs one count per child tried.
    for (; !children->EOF(); children->MoveNext()) {
        if (CountOf(countHead + SqlValue(children->text(0)) + "'", Connection) > 0) {
            Node->setChildState(ChildStateCounted);
            break;
        }
    }
    children->Close();
}

QString ExpandNaicsRange(const QString& Column, const QString& Operator, const QString& Range, const QString& Suffix)
{
    bool firstOk = false;
    bool lastOk = false;
    // Reads the two digits at each end: "44-45" gives 44 and 45. A non-numeric end raises
    // TypeMismatch.
    const int first = Range.left(2).toInt(&firstOk);
    const int last = Range.right(2).toInt(&lastOk);
    if (!firstOk || !lastOk)
        throw VbError(err::TypeMismatch, QStringLiteral("Type mismatch"));
    const QString column = SqlIdent(Column);
    // Operator must carry the opening quote, and each term closes it after Suffix: with " = '" and
    // an empty Suffix, "44-45" gives "col = '44' or col = '45'". When last is below first, only
    // the first term is produced.
    QString condition = column + Operator + QString::number(first) + Suffix + "'";
    for (int m = first + 1; m <= last; ++m)
        condition += " or " + column + Operator + QString::number(m) + Suffix + "'";
    return condition;
}

} // namespace nelbo
