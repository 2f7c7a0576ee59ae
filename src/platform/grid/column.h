#pragma once
// One grid column: bound to a recordset field (DataField) or unbound (its cells come from
// the grid's UnboundColumnFetch event), with its caption, number format, width in twips,
// alignment, value items and the switches the windows set on it.

#include "platform/grid/valueitems.h"
#include "platform/jet/recordset.h"

#include <QString>
#include <QVariant>

namespace nelbo {

class TDBGrid;

enum class CellAlignment : int {
    Left = 0,
    Right = 1,
    Center = 2,
    General = 3, // numbers to the right, text to the left, by the text shown
};

enum class CellVerticalAlignment : int {
    Top = 0,
    Bottom = 1,
    Center = 2,
};

class Column {
public:
    Column(const Column&) = delete;
    Column& operator=(const Column&) = delete;

    // Position in the grid's Columns, from 0.
    int ColIndex() const { return m_index; }

    QString Caption() const { return m_caption; } // may hold CR LF (a heading of two lines)
    void setCaption(const QString& caption);
    QString DataField() const { return m_dataField; } // empty: unbound
    void setDataField(const QString& field);
    QString NumberFormat() const { return m_numberFormat; } // "#,##0.0", FormatTextEvent, ...
    void setNumberFormat(const QString& format);

    // Shown in the last split (the main pane); Split::setColumnVisible sets it per split.
    bool Visible() const;
    void setVisible(bool visible);
    double Width() const { return m_width; } // twips
    void setWidth(double twips);
    // Display position among the columns, from 0 (the same in every split).
    int Order() const;
    void setOrder(int position);

    CellAlignment Alignment() const { return m_alignment; }
    void setAlignment(CellAlignment alignment);
    CellVerticalAlignment VerticalAlignment() const { return m_verticalAlignment; }
    void setVerticalAlignment(CellVerticalAlignment alignment);
    bool WrapText() const { return m_wrapText; }
    void setWrapText(bool on);
    // Equal neighbouring cells of the column show as one.
    bool Merge() const { return m_merge; }
    void setMerge(bool on);
    // The grid raises FetchCellStyle for each cell of the column.
    bool FetchStyle() const { return m_fetchStyle; }
    void setFetchStyle(bool on);

    QString Tag() const { return m_tag; }
    void setTag(const QString& tag);
    // A column the window works out from other fields of the row (a created column).
    bool Computed() const { return m_computed; }
    void setComputed(bool on);

    nelbo::ValueItems& ValueItems() { return m_valueItems; }
    const nelbo::ValueItems& ValueItems() const { return m_valueItems; }

    // The text the column shows in the grid's current row (the data source's current record);
    // empty when there is none.
    QString Text() const;
    // The value and the shown text of the column in the row with that bookmark (for an unbound
    // column the value the UnboundColumnFetch event gave).
    QVariant CellValue(jet::Bookmark bookmark) const;
    QString CellText(jet::Bookmark bookmark) const;

private:
    friend class Columns;
    friend class TDBGrid;
    Column(TDBGrid* grid, int index);
    void changed(int what) const;

    TDBGrid* m_grid;
    int m_index;
    QString m_caption;
    QString m_dataField;
    QString m_numberFormat;
    double m_width;
    CellAlignment m_alignment = CellAlignment::General;
    CellVerticalAlignment m_verticalAlignment = CellVerticalAlignment::Top;
    bool m_wrapText = false;
    bool m_merge = false;
    bool m_fetchStyle = false;
    bool m_computed = false;
    QString m_tag;
    nelbo::ValueItems m_valueItems;
};

} // namespace nelbo
