// The compare window's answers to its grid: unbound cell values, stub texts, styles, tips,
// the record position, the hover footnote, the right-click explanations and the select-all
// corner; and the display preferences applied to the grid and toolbar.

#include "compare/frmcompare.h"

#include "compare/comparecells.h"
#include "platform/grid/tdbgrid.h"
#include "platform/jet/vbtext.h"
#include "platform/win/errnums.h"
#include "platform/win/mousepointer.h"
#include "quickreports/frmpdfmaps.h"
#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "refdata/sqltext.h"
#include "shell/documentwindow.h"
#include "shell/helpservicespages.h"
#include "shell/mainform.h"
#include "shell/statusbar.h"
#include "tableview/celldisplay.h"
#include "tableview/cellinfo.h"
#include "tableview/displayprefs.h"
#include "tableview/filtercategories.h"
#include "tableview/gridsetup.h"

#include <QAction>
#include <QLabel>
#include <QPalette>
#include <QToolBar>

namespace nelbo {

namespace {

const QColor CodeBlue(0, 0, 255);

bool isTable(const QString& upperStub, const QString& table)
{
    return !table.isEmpty() && upperStub == table.toUpper();
}

QString cellText(const QVariant& value)
{
    return jet::vbText(value);
}

} // namespace

void frmCompare::connectGrid()
{
    TDBGrid* grid = TDBGCompare;
    connect(grid, &TDBGrid::UnboundColumnFetch, this, &frmCompare::TDBGCompare_UnboundColumnFetch);
    connect(grid, &TDBGrid::FormatText, this, &frmCompare::TDBGCompare_FormatText);
    connect(grid, &TDBGrid::FetchCellStyle, this, &frmCompare::TDBGCompare_FetchCellStyle);
    connect(grid, &TDBGrid::FetchCellTips, this, &frmCompare::TDBGCompare_FetchCellTips);
    connect(grid, &TDBGrid::FetchScrollTips, this, &frmCompare::TDBGCompare_FetchScrollTips);
    connect(grid, &TDBGrid::RowColChange, this, &frmCompare::TDBGCompare_RowColChange);
    connect(grid, &TDBGrid::MouseDown, this, &frmCompare::TDBGCompare_MouseDown);
    connect(grid, &TDBGrid::MouseMove, this, &frmCompare::TDBGCompare_MouseMove);
}

void frmCompare::TDBGCompare_UnboundColumnFetch(jet::Bookmark bookmark, int col, QVariant& value)
{
    if (Cancelled() || !m_clone)
        return;
    // Any failure leaves the cell empty, without a word.
    try {
        m_clone->setBookmark(bookmark);
        const Columns& columns = TDBGCompare->Columns();
        const Column& column = columns.Item(col);
        const QString key = column.Caption().trimmed().toUpper();
        if (key == QLatin1String("ROW #")) {
            value = static_cast<qlonglong>(m_clone->AbsolutePosition());
            return;
        }
        const QStringList parts = column.Tag().split(QLatin1Char(','));
        if (key.contains(QLatin1String("FIELD")) && parts.size() == 4) {
            value = NewColumn(m_clone->text(parts.at(0)), m_clone->text(parts.at(2)), parts.at(1), parts.at(3));
            return;
        }
        // A value column: its hidden bound twin, captioned as it is followed by "ish", names the
        // field; the field's descriptor names its flag field.
        const QString twin = key + QStringLiteral("ish");
        for (int i = 0; i < columns.Count(); ++i) {
            const Column& candidate = columns.Item(i);
            if (candidate.Caption().compare(twin, Qt::CaseInsensitive) != 0 || candidate.DataField().isEmpty())
                continue;
            const QString field = candidate.DataField();
            const HeadColPtr head = describe(field);
            const QString flagField = head ? head->FldFlag : QString();
            // A field without a flag field shows its value alone.
            const QString flag = flagField.isEmpty() ? QString() : m_clone->text(flagField);
            value = OverlayFlag(m_clone->text(field), flag);
            return;
        }
    } catch (const VbError&) {
    }
}

void frmCompare::TDBGCompare_FormatText(int col, QString& value)
{
    if (Cancelled())
        return;
    try {
        const QString field = TDBGCompare->Columns().Item(col).DataField().toUpper();
        value = CompareStubText(m_stubTables.value(field), value);
    } catch (const VbError&) {
    }
}

void frmCompare::TDBGCompare_FetchCellStyle(int col, jet::Bookmark bookmark, Style& style)
{
    try {
        if (!IsSectorLevelCode(TDBGCompare->Columns().Item(col).CellText(bookmark)))
            return;
        style.ForeColor = CodeBlue;
        style.Bold = true;
    } catch (const VbError&) {
    }
}

void frmCompare::TDBGCompare_FetchCellTips(int col, int row, QString& tip)
{
    if (col < 0 || col > 350 || frmPreferencesState.ToolTipsFlag != 1)
        return;
    try {
        const Column& column = TDBGCompare->Columns().Item(col);
        double width = 0;
        tip = CompareCellTip(column.Caption(), column.NumberFormat(), row == -1, tip,
                             [this](const QString& key) { return describe(key); }, width);
        TDBGCompare->setCellTipsWidth(width);
    } catch (const VbError&) {
    }
}

void frmCompare::TDBGCompare_FetchScrollTips(int col, jet::Bookmark bookmark, int scrollBar, QString& tip, Style& style)
{
    try {
        if (scrollBar == 1) {
            tip = TDBGCompare->Columns().Item(col).Caption();
        } else if (scrollBar == 2 && m_rs) {
            m_rs->setBookmark(bookmark);
            tip = QStringLiteral("Record: ") + QString::number(m_rs->AbsolutePosition()) + QStringLiteral(" of ") + MaxRow();
        }
    } catch (const VbError&) {
    }
    style.ForeColor = CodeBlue;
}

void frmCompare::TDBGCompare_RowColChange()
{
    if (!MainFormLoaded() || !m_rs)
        return;
    try {
        if (QLabel* records = MainForm().sbStatusBar()->Panel(QStringLiteral("pnlRecs")))
            records->setText(QString::number(m_rs->AbsolutePosition()) + QStringLiteral(" of ") + MaxRow());
    } catch (const VbError&) {
    }
}

void frmCompare::TDBGCompare_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& point)
{
    if (button == Qt::RightButton) {
        explainCell(point);
        return;
    }
    const TDBGrid& grid = *TDBGCompare;
    if (grid.RowTop(0) >= point.y() && grid.RecordSelectorWidth() >= point.x())
        selectAllRows();
}

void frmCompare::selectAllRows()
{
    if (!m_rs || m_rs->State() == jet::adStateClosed || (m_rs->BOF() && m_rs->EOF()))
        return;
    const MousePointerGuard hourglass;
    try {
        m_rs->MoveFirst();
        const jet::RecordsetPtr rows = m_rs->Clone();
        SelBookmarks& selected = TDBGCompare->SelBookmarks();
        for (rows->MoveFirst(); !rows->EOF(); rows->MoveNext())
            selected.Add(rows->bookmark());
        TDBGCompare->Refresh();
    } catch (const VbError& error) {
        ShowError(error);
    }
}

void frmCompare::TDBGCompare_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, const QPoint& point)
{
    hoverFootnote(point);
}

void frmCompare::hoverFootnote(const QPoint& point)
{
    const TDBGrid& grid = *TDBGCompare;
    const int row = grid.RowContaining(point.y());
    const int col = grid.ColContaining(point.x());
    if (row < 0 || col < 0)
        return;
    try {
        const Column& column = grid.Columns().Item(col);
        if (HasCodeFootnotes(column.DataField()))
            ShowCodeFootnote(Footnote(), cellText(column.CellValue(grid.RowBookmark(row))), m_hoverCode);
    } catch (const VbError&) {
    }
}

void frmCompare::explainCell(const QPoint& point)
{
    const TDBGrid& grid = *TDBGCompare;
    const int row = grid.RowContaining(point.y());
    const int col = grid.ColContaining(point.x());
    if (col < 0)
        return;
    const MousePointerGuard hourglass;
    try {
        const Column& column = grid.Columns().Item(col);
        const QString field = column.DataField().isEmpty() ? column.Tag() : column.DataField();
        QString value;
        if (row >= 0) {
            value = cellText(column.CellValue(grid.RowBookmark(row)));
        } else if (const HeadColPtr head = describe(field)) {
            value = PageBaseName(head->FldDesc);
        }
        if (value.isEmpty())
            value = field;
        if (field.toUpper() == QLatin1String("ROWS"))
            return;

        DocumentWindow& doc = Footnote();
        doc.setDispCanvas(QStringLiteral("WEB"));
        QString title = QStringLiteral("Field: ") + value;
        QString stub;
        if (row >= 0) {
            stub = StubTableOf(LookupFilePath(QStringLiteral("Select stubfile from ") + TblFIELD +
                                                  QStringLiteral(" where fldname = '") + SqlValue(field) + QLatin1Char('\''),
                                              DbFIELD, QString(), QString()));
            if (value.size() == 1 && !value.at(0).isDigit())
                stub = TblSYMBOLS;
            const QString upper = stub.toUpper();
            if (isTable(upper, TblVALIDVAL)) {
                value = LookupFilePath(QStringLiteral("Select valdesc from ") + TblVALIDVAL +
                                           QStringLiteral(" where fldname = '") + SqlValue(field) +
                                           QStringLiteral("' and fldvalue = '") + SqlValue(value) + QLatin1Char('\''),
                                       DbVALIDVAL, QString(), QString());
            } else if (isTable(upper, TblNAICS2002) || isTable(upper, TblNAICS1997)) {
                const bool vintage2002 = isTable(upper, TblNAICS2002);
                if (Naics2002Hash.Contains(value))
                    title = QStringLiteral("NAICS: ") + Naics2002Hash.Item(value);
                value = LookupFilePath(QStringLiteral("Select definition from ") +
                                           (vintage2002 ? TblNAICS2002 : TblNAICS1997) + QStringLiteral(" where ") +
                                           SqlName(field) + QStringLiteral(" = '") + SqlValue(value) + QLatin1Char('\''),
                                       vintage2002 ? DbNAICS2002 : DbNAICS1997, QString(), QString());
            }
            if (value.contains(QLatin1Char('.')))
                value = PageBaseName(value);
        }

        const QString upper = stub.toUpper();
        const bool symbols = isTable(upper, TblSYMBOLS);
        if (symbols || isTable(upper, TblFOOTNOTES)) {
            if (value.toUpper() == QLatin1String("FOOTID"))
                return;
            doc.setDispCanvas(QStringLiteral("TEXT"));
            if (symbols) {
                doc.setDispTitle(QStringLiteral("Flag symbol: ") + value);
                const QString key = SymbolKey(value);
                if (SymbolHash.Contains(key))
                    doc.setDispFile(SymbolHash.Item(key));
            } else {
                doc.setDispTitle(QStringLiteral("Footnote: ") + value);
                if (FootnoteHash.Contains(value))
                    doc.setDispFile(FootnoteHash.Item(value));
            }
            doc.Show();
            return;
        }
        if (isTable(upper, TblGEOREF)) {
            // The maps window shows the area clicked, also when it is open on another.
            PDFMaps().DispMap = value;
            PDFMaps().CurrentMap = value;
            PDFMaps().Dirty = true;
            ShowPDFMaps();
            return;
        }
        if (value.isEmpty())
            return;
        doc.setDispTitle(title);
        const QString path = LookupFilePath(QStringLiteral("Select dirname, filename from ") + TblHTMLFile +
                                                QStringLiteral(" where idxname = '") + SqlValue(value) + QLatin1Char('\''),
                                            DbHelpFile, HtmlPath, value);
        if (stub.isEmpty() && row >= 0)
            return;
        doc.setDispTitle(title + QStringLiteral(" - ") + path);
        doc.setDispFile(path);
        doc.Show();
    } catch (const VbError& error) {
        ShowError(error);
    }
}

void frmCompare::SetPrefs(TDBGrid& grid, const QString&)
{
    try {
        const PreferencesState& p = frmPreferencesState;
        FootNotes = 0;
        if (MainFormLoaded())
            ApplyFontToControls(this, MainForm().GlobalFont);
        grid.setAlternatingRowStyle(p.GreenLineFlag != 0);
        grid.setRowDividerStyle(p.GridLineFlag);

        m_toolTips = p.ToolTipsFlag == 1;
        grid.setCellTips(m_toolTips ? CellTipsFloating : CellTipsNone);
        static const QList<std::pair<const char*, const char*>> tips{
            {"Open", "Open New File"}, {"Save", "Save current grid"},  {"Print", "Print current grid"},
            {"Sort", "Sort current grid"}, {"GridSep", "Expand/Collapse filter pane"}, {"Stop", "Stop"}};
        for (QAction* action : tbGridView->actions()) {
            if (!m_toolTips)
                action->setToolTip(QString());
        }
        if (m_toolTips)
            for (const auto& [key, tip] : tips)
                if (QAction* action = toolButton(QLatin1String(key)))
                    action->setToolTip(QLatin1String(tip));

        Columns& columns = grid.Columns();
        const int rows = columns.IndexOf(QStringLiteral("Row #"));
        if (rows < 0)
            throw VbError(err::ItemNotFound, QStringLiteral("Item not found in this collection."));
        columns.Item(rows).setVisible(p.ShowRowFlag == 1);
        if (p.ShowRowFlag == 1)
            grid.setLeftCol(0);
        for (int i = 0; i < columns.Count(); ++i) {
            Column& column = columns.Item(i);
            column.setMerge(p.MergeColFlag != 0);
            column.setVerticalAlignment(CellVerticalAlignment::Center);
        }
        grid.Refresh();
    } catch (const VbError& error) {
        ShowError(error);
    }
}

} // namespace nelbo
