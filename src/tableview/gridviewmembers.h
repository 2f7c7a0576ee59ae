#pragma once
// The public members of a table window: the TableWindow members that the catalogue reader
// writes and the filter-tree loaders read by name, and the window's own. Every member starts
// empty, False or 0.

#include "refdata/tablewindow.h"

#include <QString>

namespace nelbo {

class GridViewMembers : public TableWindow {
public:
    GridViewMembers() { PubSerUpperCase = true; }

    // True when the open failed (or the user cancelled the no-records prompt); the next
    // activation then unloads the window. An aborted export does not set it.
    bool Cancelled() const { return m_cancelled; }
    // The row count of the current query, as decimal text.
    const QString& MaxRow() const { return m_maxRow; }
    // Stores the publication-series letter upper-cased.
    void setPubSer(const QString& series) { PubSer = series.toUpper(); }

    bool Saving = false;     // true while Save As writes a file
    short FootNotes = 0;     // the footnote-window switch
    short RowHeightFlag = 0; // stored only
    QString SQLString;       // the SELECT that opened the table
    long ColLeft = 0;        // the column to scroll to after a column is created

    // CurrentTblName (of TableWindow) is the table the window queries; like Cancelled and
    // MaxRow only the window itself changes it.

protected:
    void setCancelled(bool cancelled) { m_cancelled = cancelled; }
    void setMaxRow(qint64 rows) { m_maxRow = QString::number(rows); }
    void setCurrentTblName(const QString& name) { CurrentTblName = name; }

private:
    bool m_cancelled = false;
    QString m_maxRow;
};

} // namespace nelbo
