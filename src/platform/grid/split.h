#pragma once
// One pane of the grid. Every split shows the grid's rows over the same columns, each column
// shown or hidden per split; the left splits stay put while the last one scrolls sideways,
// which is how columns are locked at the left. All splits scroll up and down together.

#include "platform/grid/style.h"

#include <QString>

#include <vector>

namespace nelbo {

class TDBGrid;
class SplitPane;

enum class SplitSizeMode : int {
    Scalable = 0,        // Size is a share of the width left by the other splits
    Exact = 1,           // Size is a width in twips
    NumberOfColumns = 2, // as wide as Size columns from its first shown column
};

class Split {
public:
    Split(const Split&) = delete;
    Split& operator=(const Split&) = delete;

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    const Style& CaptionStyle() const { return m_captionStyle; }
    void setCaptionStyle(const Style& style);

    bool ColumnVisible(int column) const; // 9 when there is no such column
    void setColumnVisible(int column, bool visible);

    SplitSizeMode SizeMode() const { return m_sizeMode; }
    void setSizeMode(SplitSizeMode mode);
    double Size() const { return m_size; }
    void setSize(double size);

    // The first column shown at the split's left edge (a column index).
    int LeftCol() const;
    void setLeftCol(int column);

    // The record selectors at the split's left edge (only the first split shows them, when the
    // grid's RecordSelectors is on).
    bool RecordSelectors() const { return m_recordSelectors; }
    void setRecordSelectors(bool on);

private:
    friend class TDBGrid;
    friend class Splits;
    Split(TDBGrid* grid, std::vector<bool> visibility);

    TDBGrid* m_grid;
    SplitPane* m_pane = nullptr; // owned by the grid's widget tree
    QString m_caption;
    Style m_captionStyle;
    std::vector<bool> m_visible; // per column
    SplitSizeMode m_sizeMode = SplitSizeMode::Scalable;
    double m_size = 1;
    bool m_recordSelectors = true;
};

} // namespace nelbo
