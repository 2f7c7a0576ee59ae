#pragma once
// The data grid of the table, compare and picker windows: a caption bar over one table view
// per split, over the rows of a jet::Recordset (DataSource). Columns are bound to fields or
// unbound; the grid asks the window for what it cannot know through its events.
//
// The grid's current row is the data source's current record: moving in the grid moves the
// recordset, and the grid follows when the program moves the recordset (Refresh follows at
// once, otherwise within a moment).
//
// Places (the points of MouseDown, MouseUp and MouseMove, RowTop, RowContaining,
// ColContaining, RecordSelectorWidth) are pixels of the grid widget; column widths, print
// margins and CellTipsWidth are twips, as the windows give them.

#include "platform/grid/columns.h"
#include "platform/grid/printinfo.h"
#include "platform/grid/selbookmarks.h"
#include "platform/grid/splits.h"
#include "platform/grid/style.h"
#include "platform/grid/unboundrules.h"
#include "platform/jet/recordset.h"
#include "platform/win/writeprogress.h"

#include <QFont>
#include <functional>
#include <QWidget>

class QSplitter;
class QTimer;
class QItemSelectionModel;
class QTableView;

namespace nelbo {

class CaptionBar;
class GridModel;

enum CellTipsMode : int {
    CellTipsNone = 0,
    CellTipsAnchored = 1,
    CellTipsFloating = 2,
};

enum DataViewMode : int {
    DataViewNormal = 0,   // records as rows
    DataViewInverted = 4, // records as columns
};

class TDBGrid : public QWidget {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    nelbo::Columns& Columns() { return m_columns; }
    const nelbo::Columns& Columns() const { return m_columns; }
    nelbo::Splits& Splits() { return m_splits; }
    const nelbo::Splits& Splits() const { return m_splits; }
    nelbo::SelBookmarks& SelBookmarks() { return m_selBookmarks; }
    const nelbo::SelBookmarks& SelBookmarks() const { return m_selBookmarks; }
    nelbo::PrintInfo& PrintInfo() { return m_printInfo; }

    // The bar above the splits; hidden while the caption is empty.
    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    const Style& CaptionStyle() const { return m_captionStyle; }
    void setCaptionStyle(const Style& style);

    // The cell font is the widget's font; HeadFont is the font of the column headings.
    QFont HeadFont() const { return m_headFont; }
    void setHeadFont(const QFont& font);

    // Binding. Setting DataSource binds the grid to the recordset (nullptr: no rows). Unless
    // HoldFields is on, binding makes one column per field (caption and DataField the field's
    // name); with HoldFields on the columns stay as the program built them.
    jet::RecordsetPtr DataSource() const { return m_dataSource; }
    void setDataSource(const jet::RecordsetPtr& recordset);
    bool HoldFields() const { return m_holdFields; }
    void setHoldFields(bool on) { m_holdFields = on; }
    // Binds again to the data source as it is now (after a new query, Sort or Filter).
    void ReBind();
    // Shows the data source's rows in their new order (after a Sort): the columns and their
    // widths, the selected rows and the place across stay, and the current row follows the
    // data source. Rows that are not the same rows are bound again.
    void ReorderRows();
    // The owner's rules for unbound columns, asked again after each change of the columns;
    // without them (or for a column without a rule) UnboundColumnFetch gives each cell. While
    // `shown` answers false the cells show empty.
    void setUnboundRules(UnboundRules rules, UnboundShown shown = {});
    // A cell drawn needs `textWidth` pixels for its text: the column widens to show it whole when
    // it is a figure or a code (keptWhole). Every column is at least as wide as the widest word of
    // its heading, and also as its widest figure or code measured.
    void needWidth(int column, const QString& text, qreal textWidth);
    // Redraws every cell, asking the events again, and follows the data source's current record.
    void Refresh();

    int CellTips() const { return m_cellTips; }
    void setCellTips(int mode) { m_cellTips = mode; }
    double CellTipsWidth() const { return m_cellTipsWidth; } // twips; 0: as wide as the text
    void setCellTipsWidth(double twips) { m_cellTipsWidth = twips; }

    bool RecordSelectors() const { return m_recordSelectors; }
    void setRecordSelectors(bool on);
    int RecordSelectorWidth() const;

    // Alternating rows take EvenRowStyle and OddRowStyle (rows counted from 0).
    bool AlternatingRowStyle() const { return m_alternatingRows; }
    void setAlternatingRowStyle(bool on);
    const Style& EvenRowStyle() const { return m_evenRowStyle; }
    void setEvenRowStyle(const Style& style);
    const Style& OddRowStyle() const { return m_oddRowStyle; }
    void setOddRowStyle(const Style& style);
    // 0: no lines between cells; any other value: a single line.
    int RowDividerStyle() const { return m_rowDividerStyle; }
    void setRowDividerStyle(int style);

    // A filter button in every heading; a click on one raises FilterButtonClick.
    void setFilterBar(bool on);

    int DataView() const { return m_dataView; }
    void setDataView(int mode);

    // The first column shown in the last split.
    int LeftCol() const;
    void setLeftCol(int column);

    // The current row: its bookmark (0 when the data source has no current record), its
    // display row from the top of the view, and the current column.
    jet::Bookmark Bookmark() const;
    void setBookmark(jet::Bookmark bookmark);
    int Row() const;
    int Col() const;

    // Display rows: 0 is the top row in view. RowBookmark gives 0 for a row past the last.
    jet::Bookmark RowBookmark(int displayRow) const;
    int VisibleRows() const;
    // The display row at a height (-1 over the headings or below the last row) and the column
    // at a place (-1 over the record selectors or the empty area).
    int RowContaining(int y) const;
    int ColContaining(int x) const;
    int RowTop(int displayRow) const;

    // Writes the visible columns (of every split, left to right) of all rows or only the
    // selected rows as lines of delimited text: the captions first (line breaks as blanks),
    // then a line per row, each value between prefix and suffix, values separated by delim,
    // every line ended by CR LF. A `"` in a value is doubled when the values are quoted with
    // `"`; without quotes a value that holds the delimiter, a `"` or a line break is quoted
    // all the same. The text is in the ANSI code page, or in UTF-8 with a byte-order mark when
    // it does not fit. The file is replaced whole or not at all (VbError 76 when its folder is
    // missing, 75 with the system's reason when it cannot be written, 18 when `progress`
    // answers false).
    void ExportToDelimitedFile(const QString& path, int rowSelector = AllRows, const QString& delim = QStringLiteral(","),
                               const QString& prefix = {}, const QString& suffix = {},
                               const WriteProgress& progress = {});
    // Writes the same as an HTML table in UTF-8 with the captions as headings (append: a
    // further table in an existing file).
    void ExportToFile(const QString& path, bool append = false, int rowSelector = AllRows,
                      const WriteProgress& progress = {});

    // The model the splits show (for tests and benchmarks).
    GridModel* gridModel() const { return m_model; }

signals:
    // Asked once for each cell as it is first needed (again after Refresh or a change of the
    // columns' settings). The value of a cell of an unbound column without a rule:
    void UnboundColumnFetch(nelbo::jet::Bookmark bookmark, int col, QVariant& value);
    // The text of a cell of a column whose NumberFormat is FormatTextEvent (value: its value's text):
    void FormatText(int col, QString& value);
    // The look of a cell of a column with FetchStyle on (the cell's text: Column::CellText):
    void FetchCellStyle(int col, nelbo::jet::Bookmark bookmark, nelbo::Style& style);
    // While CellTips is on: the tip over a cell (row: its display row) or a heading (row -1),
    // proposed as the cell's text or the caption; an empty tip shows none.
    void FetchCellTips(int col, int row, QString& tip);
    // While a scroll bar's thumb is dragged (scrollBar 1 horizontal, 2 vertical): the column and
    // the row at the thumb; an empty tip shows none.
    void FetchScrollTips(int col, nelbo::jet::Bookmark bookmark, int scrollBar, QString& tip, nelbo::Style& style);
    // The current row or column changed (by the user, the program or a new binding).
    void RowColChange();
    // Rows of the data source could not be read (their cells show "#Error"): said once for each
    // data source set, after the painting that found them.
    void ReadError(long number, const QString& description);
    void HeadClick(int col);
    void FilterButtonClick(int col);
    void KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    void Click();
    void DblClick();
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& point);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& point);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, const QPoint& point);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class Column;
    friend class Columns;
    friend class Split;
    friend class Splits;
    friend class GridModel;
    friend class GridOutput;
    friend class GridPrinter;

    enum Change { DisplayChange, LayoutChange, OrderChange, FieldChange, HeadingChange, RuleChange };
    void columnChanged(const Column& column, Change change);
    void splitChanged(Split& split, Change change);
    void splitColumnChanged(Split& split, int column);
    // The grid's side of adding and removing a column; `change` changes the collection.
    void columnAdded(int index, const std::function<void()>& change);
    void columnRemoved(int index, const std::function<void()>& change);
    void splitAdded(Split& split);
    void splitRemoved(Split& split);

    QTableView* mainView() const;
    QTableView* viewOf(const Split& split) const;
    void deletePane(Split& split);
    std::vector<int>& order() { return m_order; }
    // The views follow the settings: all of them, one split's columns, or one column of a split.
    // Heading heights and split widths follow soon after, once however many changes come.
    void applyLayout();
    void applyColumns(const Split& split);
    void applyColumn(const Split& split, int column);
    // The width a column shows: its own, or more where its heading's words, its figures or its
    // codes need more (tdbgridfit.cpp).
    int shownWidth(int column) const;
    bool keptWhole(int column, const QString& text) const;
    // The widest figure or code among the rows measured ahead, in pixels of `device` (the
    // screen when none).
    int widestWholeText(int column, QPaintDevice* device = nullptr) const;
    int measureColumn(int column) const;
    void fitColumns();
    int cellTextMargin() const;
    void forgetFittedWidths();
    void forgetFittedWidth(int column);
    void scheduleRelayout();
    void layoutSplits();
    void syncHeadingHeights();
    void syncCaptionHeights();
    void followDataSource();
    void onCurrentChanged(const QModelIndex& current);
    void showCellTip(QTableView* view, QEvent* event, bool heading);
    void showScrollTip(QTableView* view, Qt::Orientation orientation);
    void headerPressed(QTableView* view, int row, Qt::KeyboardModifiers modifiers);
    void makeColumnsFromFields();
    // A clone of the data source for the model to read; null when there is no open source.
    jet::RecordsetPtr sourceClone() const;

    nelbo::Columns m_columns;
    nelbo::Splits m_splits;
    nelbo::SelBookmarks m_selBookmarks;
    nelbo::PrintInfo m_printInfo;
    GridModel* m_model;
    QItemSelectionModel* m_selection; // shared by the splits: one current cell
    CaptionBar* m_captionBar;
    QSplitter* m_splitter;
    QTableView* m_invertedView = nullptr;
    QTimer* m_follow;
    std::vector<int> m_order; // column indexes in display order

    QString m_caption;
    Style m_captionStyle;
    QFont m_headFont;
    jet::RecordsetPtr m_dataSource;
    bool m_holdFields = false;
    int m_cellTips = CellTipsNone;
    double m_cellTipsWidth = 0;
    bool m_recordSelectors = true;
    bool m_alternatingRows = false;
    Style m_evenRowStyle;
    Style m_oddRowStyle;
    int m_rowDividerStyle = 1;
    int m_dataView = DataViewNormal;
    bool m_filterBar = false;
    bool m_syncing = false;
    bool m_relayoutPending = false;
    qsizetype m_selectionAnchor = -1;
    std::vector<int> m_fitted;    // least widths the headings and figures need, -1: never measured
    std::vector<bool> m_measured; // whether m_fitted is up to date
};

} // namespace nelbo
