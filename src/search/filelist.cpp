/*
 * Fills the search window's file list from the catalogue of data files. FileListSelection turns a
 * program-tree key and the current tab into a catalogue query and a report formula. LoadFileNames
 * runs that query and groups the rows under category and series nodes. Both functions write the
 * shared selection state (sector, ProgCode, CRSQLWhere), so the print and later queries follow the
 * last list that was loaded. ShowNoFiles and FileNodeTip cover the empty list and the node tips.
 */
#include "search/filelist.h"

#include "platform/jet/recordset.h"
#include "platform/tree/sstreemodel.h"
#include "platform/win/errnums.h"
#include "platform/win/mousepointer.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "refdata/sqltext.h"
#include "search/programtree.h"
#include "search/searchselection.h"
#include "shell/searchstate.h"
#include "trees/treefont.h"

namespace nelbo {

namespace {

const QColor seriesBlue(0, 0, 255);
const QColor noFilesRed(255, 0, 0);

void styleNode(TreeNode* node, int fontSize, bool bold)
{
    node->setFontSize(fontSize);
    node->setFontBold(bold);
}

void addNoFilesNode(SSTreeModel& files, int fontSize)
{
    TreeNode* none = files.Add(nullptr, QString(), QStringLiteral("No files found"));
    styleNode(none, fontSize, true);
    none->setForeColor(noFilesRed);
}

} // namespace

// The key's first two characters are the programme and the next two are the sector. A key with no
// sector matches any sector through "like '%'". Tab 2 keeps progress '3', tab 1 keeps every other
// progress, and tab 0 has no progress test. For example, key "TL31" on tab 1 gives "where
// program='TL' and sector = '31' and progress <> '3'", followed by the clause and the order.
FileListQuery FileListSelection(const QString& nodeKey, int tab)
{
    DataSet02Selection& sel = frmDataSet02Selection;
    const QString programme = nodeKey.left(2);
    const QString sector = nodeKey.mid(2, 2);
    sel.setSector(sector);
    QString sectorCompare = QStringLiteral("=");
    if (sector.isEmpty()) {
        sel.setSector(QStringLiteral("%"));
        sectorCompare = QStringLiteral("like");
    }
    const QString progressCompare = tab == 2 ? QStringLiteral("=") : QStringLiteral("<>");
    frmDataSet02State.ProgCode = QLatin1Char('\'') + programme + QLatin1Char('\'');

    const QString table = TblCDAFFFILE;
    const QString programCondition = QLatin1String(" where program='") + SqlValue(programme) + QLatin1Char('\'');
    // Uses the sector as setSector stored it, not the raw characters of the key.
    const QString sectorCondition = QLatin1String(" and sector ") + sectorCompare + QLatin1String(" '") +
                                    SqlValue(sel.Sector()) + QLatin1Char('\'');
    const QString andWhere = sel.SQLWhere.isEmpty() ? QString() : QLatin1String(" and ") + sel.SQLWhere;
    FileListQuery query;
    query.sql = QLatin1String("Select progress, longname as [File Description], cshrtname as [File Name], dbdir, cdnum, "
                              "series, sector from ") +
                table;
    if (tab == 1 || tab == 2) {
        query.sql += programCondition + sectorCondition + QLatin1String(" and progress ") + progressCompare +
                     QLatin1String(" '3'") + andWhere + QLatin1String(" order by sector, series, progress, cshrtname");
    } else {
        if (!sel.SQLWhere.isEmpty() && !sel.IndCode.isEmpty())
            query.sql += programCondition + andWhere; // the industry part carries its own sector condition
        else
            query.sql += programCondition + sectorCondition + andWhere;
        query.sql += QLatin1String(" order by sector, series, cshrtname, progress");
    }
    query.countText = FileCountText(tab);

    // The report formula repeats the programme, sector and tab tests in {table.field} form. For
    // example, "TL31" on tab 2 gives "({…sector} = '31' and {…program} = 'TL') and ({…progress} =
    // '3')". With sector "%", the sector test is left out.
    query.formula = QStringLiteral("(");
    if (sel.Sector() != QLatin1String("%"))
        query.formula += QLatin1Char('{') + table + QLatin1String(".sector} = '") + sel.Sector() + QLatin1String("' and");
    query.formula += QLatin1String(" {") + table + QLatin1String(".program} = '") + programme + QLatin1String("')");
    if (tab != 0)
        query.formula += QLatin1String(" and ({") + table + QLatin1String(".progress} ") + progressCompare +
                         QLatin1String(" '3')");
    return query;
}

QString FileCountText(int tab)
{
    switch (tab) {
    case 1: return QStringLiteral(" files available");
    case 2: return QStringLiteral(" files planned");
    default: return QStringLiteral(" files available and planned");
    }
}

// Quotes and escapes each name. An empty programme drops the programme test, and an empty name
// list gives "in []", which is how ShowNoFiles uses it.
QString ListedFilesFormula(const QString& programme, const QStringList& shortNames)
{
    QStringList quoted;
    quoted.reserve(shortNames.size());
    for (const QString& name : shortNames)
        quoted.append(QLatin1Char('\'') + SqlValue(name) + QLatin1Char('\''));
    const QString table = TblCDAFFFILE;
    QString formula;
    if (!programme.isEmpty())
        formula = QLatin1String("({") + table + QLatin1String(".program} = '") + SqlValue(programme) + QLatin1String("') and ");
    return formula + QLatin1String("({") + table + QLatin1String(".cshrtname} in [") + quoted.join(QLatin1String(", ")) +
           QLatin1String("])");
}

// Sector "00" is labelled "00" only under programme TL and left blank otherwise. The caller trims
// the label, so a blank label leaves no leading space.
QString CategorySectorLabel(const QString& sector, const QString& programme)
{
    if (sector == QLatin1String("00"))
        return programme == QLatin1String("TL") ? sector : QString();
    return SectorLabel(sector);
}

// The order of steps matters. FileListSelection stores the sector and ProgCode first, and the tree
// is cleared only after the query has opened, so a failing query leaves the old list in place.
// Errors are shown here, and the function then returns an empty string.
QString LoadFileNames(SSTreeModel& files, const TreeNode& node, int tab)
{
    MousePointerGuard hourglass;
    try {
        const FileListQuery query = FileListSelection(node.NodeKey(), tab);
        const QString programme = node.NodeKey().left(2);
        frmDataSet02Selection.CRSQLWhere = query.formula;
        auto rs = jet::Recordset::create();
        rs->Open(query.sql, DbCDAFFFILE, jet::adOpenStatic, jet::adLockReadOnly);
        const int fontSize = TreeFontSize() + 2;
        files.Clear();
        QStringList listed;
        if (rs->EOF()) {
            addNoFilesNode(files, fontSize);
        } else {
            TreeNode* root = nullptr;
            // A first-level node gets a bold ROOT node carrying its text. Below that level,
            // categories sit at the top of the tree.
            if (node.Level() == 1) {
                root = files.Add(nullptr, QStringLiteral("ROOT"), node.Text());
                styleNode(root, fontSize, true);
            }
            const bool categoryByText = programme == QLatin1String("GR") || programme == QLatin1String("IA");
            QString lastSector, lastCategory, lastSeries;
            TreeNode* category = nullptr;
            TreeNode* series = nullptr;
            int counter = 0;
            while (!rs->EOF()) {
                const QString longname = rs->text(QStringLiteral("File Description"));
                short part = 0;
                const QString categoryText = ParseNode(longname, QStringLiteral(":"), part);
                part = 1;
                const QString seriesText = ParseNode(longname, QStringLiteral(":"), part);
                const QString sector = rs->text(QStringLiteral("sector"));
                const QString seriesCode = rs->text(QStringLiteral("series"));
                // A category node starts with the first row and whenever the sector changes. Under
                // GR and IA it also starts whenever the category text, taken by ParseNode from
                // longname at ':' part 0, changes. Grouping depends on the query's order by sector
                // and series.
                if (!category || sector != lastSector || (categoryByText && categoryText != lastCategory)) {
                    ++counter;
                    // The key joins the category text and a running counter, so equal texts in
                    // different sectors still get distinct keys. For example, the third category
                    // "Mining" gets "Mining3". The series is reset so the category's first row
                    // opens a series node.
                    category = files.Add(root, categoryText + QString::number(counter),
                                         (CategorySectorLabel(sector, programme) + QLatin1Char(' ') + categoryText).trimmed());
                    styleNode(category, fontSize, true);
                    lastSeries.clear();
                    series = nullptr;
                }
                if (!series || seriesCode != lastSeries) {
                    // For example, counter 2 and series "A" give "2A", prefixed by the PubSerHash
                    // entry when "A" is in the hash.
                    QString key = QString::number(counter) + seriesCode;
                    if (PubSerHash.Contains(seriesCode))
                        key = PubSerHash.Item(seriesCode) + key;
                    series = files.Add(category, key, seriesText);
                    styleNode(series, fontSize, true);
                    series->setForeColor(seriesBlue);
                }
                const QString progress = rs->text(QStringLiteral("progress"));
                // Progress "1" shows a check, "2" shows in-progress, and anything else shows the
                // red X. The search window's node click enables the file buttons by this picture.
                const int picture = progress == QLatin1String("1")   ? imgCheck
                                    : progress == QLatin1String("2") ? imgInProgress
                                                                     : imgRedX;
                const QString shortName = rs->text(QStringLiteral("File Name"));
                listed.append(shortName);
                TreeNode* file = files.Add(series, shortName, FileNodeText(shortName, longname), picture, picture);
                // dbdir is kept in the Tag, where View Data reads it as the file's folder.
                file->setTag(rs->text(QStringLiteral("dbdir")));
                styleNode(file, fontSize, false);
                lastSeries = seriesCode;
                lastSector = sector;
                lastCategory = categoryText;
                rs->MoveNext();
            }
            if (TreeNode* first = files.FirstNode())
                first->setExpanded(true);
            // Without a root, the last category created is expanded as well.
            if (!root && category)
                category->setExpanded(true);
        }
        // The node's own formula holds no filter: with filters, the print names what is listed.
        if (!frmDataSet02Selection.SQLWhere.isEmpty())
            frmDataSet02Selection.CRSQLWhere = ListedFilesFormula(programme, listed);
        // The count comes from the open static recordset; for example, twelve rows on tab 2 read
        // "12 files planned".
        const QString countLine = QString::number(rs->RecordCount()) + query.countText;
        rs->Close();
        return countLine;
    } catch (const VbError& e) {
        ShowError(e);
        return {};
    }
}

// The print formula is left naming no file, to match the empty list.
QString ShowNoFiles(SSTreeModel& files, int tab)
{
    files.Clear();
    addNoFilesNode(files, TreeFontSize() + 2);
    frmDataSet02Selection.CRSQLWhere = ListedFilesFormula(QString(), {});
    return QStringLiteral("0") + FileCountText(tab);
}

QString FileNodeTip(const TreeNode& node, int tab)
{
    switch (node.Image()) {
    case imgCheck: return QLatin1String("The file ") + node.Key() + QLatin1String(" is currently available");
    case imgInProgress: return QStringLiteral("Only some of the data is currently available.  More will be added at a later date");
    case imgRedX: return QLatin1String("The file ") + node.Key() + QLatin1String(" is currently unavailable");
    default: break;
    }
    static const char* const leads[] = {"List of files available or will be available for ",
                                        "List of files available available for ",
                                        "List of files that will be available for "};
    // Category and series nodes describe the tab. A tab outside 0..2 takes the nearest lead.
    return QLatin1String(leads[qBound(0, tab, 2)]) + node.Text();
}

} // namespace nelbo
