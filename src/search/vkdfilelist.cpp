/*
 * Builds the second edition chooser's file tree for one tab's programme from a single ordered
 * catalogue query, and writes ProgCode and CRSQLWhere into the chooser's shared state on the way.
 * The rows come sorted by sector and then series. A change of sector starts a new category heading
 * under the programme root, and a change of series or sector starts a new blue series heading
 * under it. Each file hangs under its series node, keyed by its short name and pictured by
 * availability. That picture later decides the node's buttons and tool tip.
 */
#include "search/vkdfilelist.h"

#include "platform/jet/recordset.h"
#include "platform/tree/sstreemodel.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "refdata/sqltext.h"
#include "search/datasetvkdstate.h"
#include "search/programtree.h"
#include "trees/treefont.h"
#include "trees/treerows.h"

namespace nelbo {

namespace {

const QColor SeriesBlue(0, 0, 255);
const QColor NoFilesRed(255, 0, 0);

// Every heading is bold at the list's font size; files added directly get the size but not the
// bold.
TreeNode* addHeading(SSTreeModel& files, const QString& relativeKey, const QString& key, const QString& text,
                     int fontSize)
{
    TreeNode* node = files.Add(relativeKey, key, text);
    node->setFontBold(true);
    node->setFontSize(fontSize);
    return node;
}

// The programme node's text: the programme's name, or its code when the name table lacks it,
// so that the files are still listed.
QString programmeName(const QString& program)
{
    return ProgramHash.Contains(program) ? ProgramHash.Item(program) : program;
}

// The series node's key: the series' long title (when known), the category counter and the code.
QString seriesKey(const QString& series, int category)
{
    // The category counter goes into the key so that one series appearing under two sectors gives
    // two distinct nodes. For example, series "X" in category 2 gives "2X", with its long title in
    // front when PubSerHash knows it.
    const QString key = QString::number(category) + series;
    return PubSerHash.Contains(series) ? PubSerHash.Item(series) + key : key;
}

// Index 0 picks the category part of the long name and index 1 the series part; the copy is passed
// because ParseNode may change the index.
QString part(const QString& longname, short index)
{
    return ParseNode(longname, QStringLiteral(":"), index);
}

} // namespace

QString VkdTabProgram(int tab)
{
    switch (tab) {
    case 0: return QStringLiteral("AA");
    case 1: return QStringLiteral("BB");
    case 2: return QStringLiteral("CC");
    default: return {};
    }
}

QString VkdFileListSQL(const QString& program, const QString& sqlWhere)
{
    QString sql = QLatin1String("Select progress, longname as [File Description], cshrtname as [File Name], dbdir, "
                                "cdnum, series, sector from ") +
                  TblCDAFFFILE + QLatin1String(" where program='") + SqlValue(program);
    // The closing quote after the programme comes either alone or followed by " and " and the
    // extra condition.
    sql += sqlWhere.isEmpty() ? QStringLiteral("'") : QLatin1String("' and ") + sqlWhere;
    // Inside a series, files sort by the last two characters of the short name, then by its first
    // ten characters descending.
    return sql + QLatin1String(" order by sector, series, right$(cshrtname,2), mid$(cshrtname,1,10) DESC");
}

QString VkdFileListFormula(const QString& program)
{
    return QLatin1String("({") + TblCDAFFFILE + QLatin1String(".program} = '") + program + QLatin1String("')");
}

QString VkdFileCountText(long files)
{
    // For example, 3 gives ten blanks, "3 files available", and ten more blanks.
    const QString pad(10, QLatin1Char(' '));
    return pad + QString::number(files) + QLatin1String(" files available") + pad;
}

QString VkdLoadFileNames(SSTreeModel& files, int tab)
{
    DataSetVKDState& state = frmDataSetVKDState;
    try {
        const QString program = VkdTabProgram(tab);
        // ProgCode takes the quoted form, for example 'AA', which the programme tree's root query
        // places inside "in (...)".
        state.ProgCode = QLatin1Char('\'') + program + QLatin1Char('\'');
        const QString sql = VkdFileListSQL(program, state.SQLWhere);
        state.CRSQLWhere = VkdFileListFormula(program);
        auto rs = OpenTreeQuery(sql, DbCDAFFFILE, jet::adOpenStatic, jet::adLockReadOnly);
        const int fontSize = TreeFontSize() + 2;
        // The old nodes are cleared only after the query has opened, so a query that throws leaves
        // the previous tree in place.
        files.Clear();
        long rows = 0;
        if (rs->EOF()) {
            addHeading(files, {}, {}, QStringLiteral("No files found"), fontSize)->setForeColor(NoFilesRed);
        } else {
            addHeading(files, {}, QStringLiteral("ROOT"), programmeName(program), fontSize);
            QString lastSector;
            QString lastSeries;
            int category = 0;
            for (; !rs->EOF(); rs->MoveNext(), ++rows) {
                const QString longname = rs->text(QStringLiteral("File Description"));
                const QString categoryText = part(longname, 0);
                const QString sector = rs->text(QStringLiteral("sector"));
                const QString series = rs->text(QStringLiteral("series"));
                // Testing rows == 0 forces a first category even when the first sector equals the
                // empty starting value. A category's key is its text plus the counter, so the same
                // text under two sectors gives two nodes.
                if (rows == 0 || sector != lastSector) {
                    ++category;
                    addHeading(files, QStringLiteral("ROOT"), categoryText + QString::number(category), categoryText,
                               fontSize);
                    lastSeries.clear();
                }
                const QString seriesNodeKey = seriesKey(series, category);
                // Because a change of sector is tested here as well, every new category gets its
                // own series heading even when the series code repeats.
                if (rows == 0 || series != lastSeries || sector != lastSector)
                    addHeading(files, categoryText + QString::number(category), seriesNodeKey, part(longname, 1), fontSize)
                        ->setForeColor(SeriesBlue);
                const QString name = rs->text(QStringLiteral("File Name"));
                // Only a progress value of exactly "1" counts as available; any other value, empty
                // included, shows the RedX picture.
                const bool available = rs->text(QStringLiteral("progress")) == QLatin1String("1");
                TreeNode* file = files.Add(seriesNodeKey, name, FileNodeText(name, longname),
                                           available ? imgCheck : imgRedX);
                file->setFontSize(fontSize);
                file->setTag(rs->text(QStringLiteral("dbdir")));
                lastSeries = series;
                lastSector = sector;
            }
        }
        // Both branches add a first node (the programme root or the "No files found" line), so
        // FirstNode exists here.
        files.FirstNode()->setExpanded(true);
        rs->Close();
        // rows counts file rows only, so the label counts files and not headings.
        return VkdFileCountText(rows);
    } catch (const VbError& e) {
        ShowError(e);
        return {};
    }
}

VkdNodeButtons VkdButtonsFor(const TreeNode& node)
{
    // A checked file enables both View Data and the hidden buttons, a red file only the hidden
    // ones, and any other picture neither.
    switch (node.Image()) {
    case imgCheck: return {true, true};
    case imgRedX: return {false, true};
    default: return {};
    }
}

QString VkdFileNodeTip(const TreeNode& node)
{
    switch (node.Image()) {
    case imgCheck: return QLatin1String("The file ") + node.Key() + QLatin1String(" is currently available");
    case imgRedX: return QLatin1String("The file ") + node.Key() + QLatin1String(" is currently unavailable");
    // A node with picture 0 gets the list tip with its own text.
    case 0: return QLatin1String("List of files available or will be available for ") + node.Text();
    default: return {};
    }
}

} // namespace nelbo
