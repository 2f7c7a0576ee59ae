/*
 * Shows what a grid cell or heading means in a document window: a code's footnote, a flag symbol's
 * or footnote's text, a valid value's description, an industry definition, an area map or a help
 * page. The grid entry points turn a point into a field and a value and pass them, with the window
 * from Footnote(), to ShowCodeFootnote or ExplainCell. ExplainCell chooses the display by the
 * field's stub table, sets canvas, title and file, then calls Show. An unusable dictionary or help
 * store ends the walk early.
 */
#include "tableview/cellinfo.h"

#include "platform/grid/tdbgrid.h"
#include "platform/jet/recordset.h"
#include "platform/jet/vbtext.h"
#include "platform/win/mousepointer.h"
#include "refdata/damageddisc.h"
#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "refdata/sqltext.h"
#include "shell/documentwindow.h"
#include "shell/helpservicespages.h"
#include "tableview/filtercategories.h"
#include "tableview/headcols.h"

namespace nelbo {

namespace {

bool is(const QString& upper, const QString& table)
{
    return !table.isEmpty() && upper == table.toUpper();
}

// An empty database means the stub table has no definitions, and the caller tests for that.
struct NaicsTitles {
    QString table;
    jet::ConnectionPtr database;
};

// The NAICS title table of a stub table, with its database; none for any other table.
NaicsTitles naicsTitles(const QString& upper, bool naics2003)
{
    if (is(upper, TblNAICS2002))
        return {TblNAICS2002, DbNAICS2002};
    if (is(upper, TblNAICS1997))
        return {TblNAICS1997, DbNAICS1997};
    // The 2003 table counts only when the rules allow it; otherwise such a stub falls through to
    // the later branches.
    if (naics2003 && is(upper, TblNAICS2003))
        return {TblNAICS2003, DbNAICS2003};
    return {};
}

bool explainsNothing(const QString& upper)
{
    for (const QString* table : {&TblMATFUEL, &TblNAICS2002BDG, &TblNAICS1997BDG, &TblPRODSERV, &TblUNITS})
        if (is(upper, *table))
            return true;
    return false;
}

void showText(DocumentWindow& document, const QString& title, const Lookup& texts, const QString& key)
{
    // Canvas and title change even when the key has no text, so the window keeps its previous file
    // under the new title.
    document.setDispCanvas(QStringLiteral("TEXT"));
    document.setDispTitle(title);
    // A symbol or footnote without text brings the window forward as it was.
    if (texts.Contains(key))
        document.setDispFile(texts.Item(key));
    document.Show();
}

} // namespace

bool HasCodeFootnotes(const QString& dataField)
{
    const QString field = dataField.toUpper();
    // Compared upper-cased; only these two fields carry code footnotes.
    return field == QLatin1String("NPC") || field == QLatin1String("MATFUEL");
}

void ShowCodeFootnote(DocumentWindow& document, const QString& code, QString& withoutFootnote)
{
    // The early return also skips repeats: a title already shown, or the last code known to lack a
    // footnote, is not queried again as the pointer passes over it.
    const QString title = QStringLiteral("Footnote: ") + code;
    // Under a passing pointer an unreadable dictionary stays quiet: the start named it, and a
    // right-click on the cell says so.
    if (document.DispTitle() == title || code == withoutFootnote || !DbFOOTNOTES ||
        DbFOOTNOTES->State() != jet::adStateOpen)
        return;
    QString text;
    try {
        auto rs = jet::Recordset::create();
        rs->Open(QStringLiteral("select lngtext from footnote where prodline = '") + SqlValue(code) + QLatin1Char('\''),
                 DbFOOTNOTES, jet::adOpenForwardOnly, jet::adLockReadOnly);
        if (!rs->EOF())
            text = rs->text(0);
        rs->Close();
    } catch (const VbError& error) {
        // On an error the remembered code stays as it was, so a later pass tries again.
        ShowError(error);
        return;
    }
    // Rather than the path of a not-found page as its text, nothing.
    withoutFootnote = text.isEmpty() ? code : QString();
    // A code whose query found nothing is now remembered, and any found text clears that memory;
    // the window changes only when text exists.
    if (text.isEmpty())
        return;
    document.setDispCanvas(QStringLiteral("RichText"));
    document.setDispTitle(title);
    document.setDispFile(text);
    document.Show();
}

QString PageBaseName(const QString& path)
{
    // Either separator ends the folder, and only the last dot starts the extension:
    // "help\fld/a.b.htm" gives "a.b". A name without a dot comes back whole.
    QString name = path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

void ExplainCell(DocumentWindow& document, const QString& field, const QString& cellValue, bool heading,
                 const ExplainRules& rules)
{
    QString value = cellValue;
    if (heading) {
        const HeadColPtr column = rules.describe ? rules.describe(field) : HeadColPtr();
        // Without a describe callback or a matching descriptor, the value is empty and falls back
        // to the field name.
        value = column ? PageBaseName(column->FldDesc) : QString();
    }
    if (value.isEmpty())
        value = field;
    // The ROWS column returns before the window is touched.
    if (field.toUpper() == QLatin1String("ROWS"))
        return;
    document.setDispCanvas(QStringLiteral("WEB"));
    QString title = QStringLiteral("Field: ") + value;

    QString stub;
    if (!heading) {
        // A field without a dictionary row has the not-found page in place of a table.
        stub = LookupFilePath(QStringLiteral("Select stubfile from ") + TblFIELD + QStringLiteral(" where fldname = '") +
                                  SqlValue(field) + QLatin1Char('\''),
                              DbFIELD, QString(), QString());
        // A result without a slash is a table file name and is cut down to its table; one with a
        // slash is kept whole.
        if (!stub.contains(QLatin1Char('/')))
            stub = StubTableOf(stub);
        // A single non-digit value is taken as a flag symbol, whatever the field: "D" goes to the
        // symbols table, "7" does not.
        if (value.size() == 1 && !value.at(0).isDigit())
            stub = TblSYMBOLS;
        const QString upper = stub.toUpper();
        if (is(upper, TblVALIDVAL)) {
            value = LookupFilePath(QStringLiteral("Select valdesc from ") + TblVALIDVAL + QStringLiteral(" where fldname = '") +
                                       SqlValue(field) + QStringLiteral("' and fldvalue = '") + SqlValue(value) +
                                       QLatin1Char('\''),
                                   DbVALIDVAL, QString(), QString());
        } else if (const NaicsTitles naics = naicsTitles(upper, rules.naics2003); naics.database) {
            if (!DictionariesUsable(QStringLiteral("The industry's definition"), {&naics.database}))
                return;
            // The title uses the 2002 titles whichever NAICS table supplies the definition, and
            // stays "Field: ..." when the code has none there.
            if (Naics2002Hash.Contains(value))
                title = QStringLiteral("NAICS: ") + Naics2002Hash.Item(value);
            value = LookupFilePath(QStringLiteral("Select definition from ") + naics.table + QStringLiteral(" where ") +
                                       SqlName(field) + QStringLiteral(" = '") + SqlValue(value) + QLatin1Char('\''),
                                   naics.database, QString(), QString());
        } else if (rules.quietStubs && explainsNothing(upper)) {
            stub.clear();
        }
        // A value holding a dot is taken as a file path and cut to its base name.
        if (value.contains(QLatin1Char('.')))
            value = PageBaseName(value);
    }

    // Recomputed because the quiet-stub branch may have cleared the stub.
    const QString upper = stub.toUpper();
    if (is(upper, TblFOOTNOTES) || is(upper, TblSYMBOLS)) {
        // An empty cell of the FOOTID column arrives with the field name as its value and shows
        // nothing.
        if (value.toUpper() == QLatin1String("FOOTID"))
            return;
        const bool symbol = is(upper, TblSYMBOLS);
        if (!DictionariesUsable(symbol ? QStringLiteral("The flag symbol") : QStringLiteral("The footnote"),
                                {symbol ? &DbSYMBOLS : &DbFOOTNOTES}))
            return;
        if (symbol)
            showText(document, QStringLiteral("Flag symbol: ") + value, SymbolHash, SymbolKey(value));
        else
            showText(document, QStringLiteral("Footnote: ") + value, FootnoteHash, value);
        return;
    }
    if (is(upper, TblGEOREF)) {
        // A showMap callback in the rules replaces the default area map.
        if (rules.showMap)
            rules.showMap(value);
        else
            ShowAreaMap(value);
        return;
    }
    // An empty value here, such as an empty lookup result, leaves the window as it was.
    if (value.isEmpty())
        return;
    document.setDispTitle(title);
    // A cell without a stub table, quiet stubs included, only retitles the window and shows no
    // page.
    if (stub.isEmpty() && !heading)
        return;
    if (!HelpPagesUsable(QStringLiteral("The page \"%1\"").arg(title)))
        return;
    const QString path = LookupFilePath(QStringLiteral("Select dirname, filename from ") + TblHTMLFile +
                                            QStringLiteral(" where idxname = '") + SqlValue(value) + QLatin1Char('\''),
                                        DbHelpFile, HtmlPath, value);
    // The caption first, so that showing the page shows it too.
    document.setDispTitle(title + QStringLiteral(" - ") + path);
    document.setDispFile(path);
    document.Show();
}

void ExplainCellAt(const TDBGrid& grid, const QPoint& point, const ExplainRules& rules)
{
    const MousePointerGuard hourglass;
    try {
        const int row = grid.RowContaining(point.y());
        const int col = grid.ColContaining(point.x());
        if (col < 0)
            return;
        const Column& column = grid.Columns().Item(col);
        const QString field = column.DataField().isEmpty() ? column.Tag() : column.DataField();
        QString value;
        // A heading row (-1) leaves the value empty, for ExplainCell to fill from the descriptor.
        if (row != -1)
            value = jet::vbText(column.CellValue(grid.RowBookmark(row)));
        ExplainCell(Footnote(), field, value, row == -1, rules);
    } catch (const VbError& error) {
        ShowError(error);
    }
}

void ShowCodeFootnoteAt(const TDBGrid& grid, const QPoint& point, QString& withoutFootnote)
{
    const int row = grid.RowContaining(point.y());
    const int col = grid.ColContaining(point.x());
    // Headings and points outside the cells show nothing.
    if (row < 0 || col < 0)
        return;
    QString code;
    try {
        const Column& column = grid.Columns().Item(col);
        if (!HasCodeFootnotes(column.DataField()))
            return;
        code = jet::vbText(column.CellValue(grid.RowBookmark(row)));
    } catch (const VbError&) {
        // Failures reading the cell stay silent here, unlike ExplainCellAt, which shows them.
        return;
    }
    ShowCodeFootnote(Footnote(), code, withoutFootnote);
}

} // namespace nelbo
